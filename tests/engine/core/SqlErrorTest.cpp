/*
 * Checks how SqlError::classify and classifyAtOpen sort an engine message and its SQLCODE into
 * kinds. One parameterised test runs three tables: on-disk structure versions, system tables that
 * cannot be read, and failures that are not damage. For structure errors, only the version after
 * the file name counts. Sound versions stay Other, and versions no engine wrote are Damaged. Some
 * metadata failures count as Damaged only when the account set is being opened.
 */
#include "engine/core/SqlError.h"

#include <gtest/gtest.h>

namespace {

using Kind = SqlError::Kind;

// The engine's texts as the driver hands them over (the SQLCODE apart), and what they are: anywhere,
// and where the account set is being opened.
struct Failure {
    const char *what;
    const char *message;
    const char *code;
    // The kind expected from classify, which is used for failures anywhere.
    Kind kind;
    // The kind expected from classifyAtOpen. It differs from kind only for metadata failures that
    // cannot come from a user's statement while the set is being opened.
    Kind kindAtOpen;
};

// Lets gtest print a failing case by its name instead of by its fields.
void PrintTo(const Failure &f, std::ostream *os)
{
    *os << f.what;
}

class SqlErrorKinds : public ::testing::TestWithParam<Failure> {};

TEST_P(SqlErrorKinds, AreTakenFromTheEnginesOwnTextAndCode)
{
    const Failure &f = GetParam();
    EXPECT_EQ(SqlError::classify(QString::fromUtf8(f.message), QLatin1String(f.code)), f.kind);
    EXPECT_EQ(SqlError::classifyAtOpen(QString::fromUtf8(f.message), QLatin1String(f.code)), f.kindAtOpen);
}

// The name generator uses what as each test's name, so every what must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    OnDiskStructures, SqlErrorKinds,
    ::testing::Values(
        // Sound files of an older or a later engine, and another engine's (whose flag the engine
        // masks off before printing the version): failures as they stand.
        Failure{"Older", "unsupported on-disk structure for file /srv/data/Test.FDB; found 11.2, support 12.2", "-820",
                Kind::Other, Kind::Other},
        Failure{"FirstOfItsKind", "unsupported on-disk structure for file /d/T.FDB; found 10.1, support 12.2", "-820",
                Kind::Other, Kind::Other},
        Failure{"Ours", "unsupported on-disk structure for file /d/T.FDB; found 12.0, support 12.2", "-820",
                Kind::Other, Kind::Other},
        Failure{"Later", "unsupported on-disk structure for file /d/T.FDB; found 13.0, support 12.2", "-820",
                Kind::Other, Kind::Other},
        Failure{"AnotherEngines", "unsupported on-disk structure for file /d/T.FDB; found 17.0, support 12.2", "-820",
                Kind::Other, Kind::Other},
        // The path cannot make a sound file damaged, nor a damaged one sound.
        Failure{
            "APathThatHoldsAVersion",
            "unsupported on-disk structure for file /opt/found 1.2, support 1.2/data/T.FDB; found 11.2, support 12.2",
            "-820", Kind::Other, Kind::Other},
        Failure{"APathThatEndsInAVersion",
                "unsupported on-disk structure for file /opt/found 11.2/T.FDB; found 4660.13330, support 12.2", "-820",
                Kind::Damaged, Kind::Damaged},
        // Read from garbage.
        Failure{"Garbage", "unsupported on-disk structure for file /d/T.FDB; found 4660.13330, support 12.2", "-820",
                Kind::Damaged, Kind::Damaged},
        Failure{"AMajorNoEngineWrote", "unsupported on-disk structure for file /d/T.FDB; found 2.0, support 12.2",
                "-820", Kind::Damaged, Kind::Damaged},
        Failure{"AMinorNoEngineWrote", "unsupported on-disk structure for file /d/T.FDB; found 12.37, support 12.2",
                "-820", Kind::Damaged, Kind::Damaged},
        Failure{"NoVersionAtAll", "unsupported on-disk structure for file /d/T.FDB", "-820", Kind::Damaged,
                Kind::Damaged}),
    [](const auto &info) { return std::string(info.param.what); });

// The SQLCODE alone does not decide the kind. -204 is Damaged for the engine's own character set,
// Other at run time and Damaged at open for an unlocated text subtype, and Other when a Dynamic
// SQL error names the statement's own character set or table.
INSTANTIATE_TEST_SUITE_P(
    SystemTablesThatCannotBeRead, SqlErrorKinds,
    ::testing::Values(
        Failure{"TheConnectionsCharacterSet",
                "bad parameters on attach or create database\nCHARACTER SET UTF8 is not defined", "-924", Kind::Damaged,
                Kind::Damaged},
        Failure{"TheEnginesCharacterSet", "CHARACTER SET UNICODE_FSS is not defined", "-204", Kind::Damaged,
                Kind::Damaged},
        Failure{"ATableById", "table id 128 is not defined", "-901", Kind::Damaged, Kind::Damaged},
        Failure{"APageMarkedEncrypted", "Missing crypt plugin, but page 57 appears encrypted", "-902", Kind::Damaged,
                Kind::Damaged},
        // Only the opening is sure to involve nothing but the program's own tables.
        Failure{"ATextTypeTheMetadataNames", "Implementation of text subtype 34754 not located.", "-204", Kind::Other,
                Kind::Damaged},
        Failure{"AMetadataBlob", "BLOB not found", "-901", Kind::Other, Kind::Damaged},
        Failure{"StoredBlr", "invalid request BLR at offset 0", "-104", Kind::Other, Kind::Damaged},
        // A user's statement may name a character set or a table that does not exist.
        Failure{"ACharacterSetAStatementNames",
                "Dynamic SQL Error\nSQL error code = -204\nData type unknown\nCHARACTER SET WIN9999 is not defined",
                "-204", Kind::Other, Kind::Other},
        Failure{"ATableAStatementNames",
                "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNOSUCHTABLE\nAt line 1, column 15", "-204",
                Kind::Other, Kind::Other}),
    [](const auto &info) { return std::string(info.param.what); });

// Both failures carry -902. A lock held by another engine instance is HeldElsewhere, while a
// refused permission is left as Other.
INSTANTIATE_TEST_SUITE_P(
    FilesThatAreNotDamaged, SqlErrorKinds,
    ::testing::Values(Failure{"HeldElsewhere",
                              "I/O error during \"lock\" operation for file \"/d/T.FDB\"\nDatabase already opened with "
                              "engine instance, incompatible with current",
                              "-902", Kind::HeldElsewhere, Kind::HeldElsewhere},
                      Failure{"Forbidden",
                              "I/O error during \"open\" operation for file \"/d/T.FDB\"\nError while trying to open "
                              "file\nPermission denied",
                              "-902", Kind::Other, Kind::Other}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
