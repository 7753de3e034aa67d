/*
 * Checks PasswordHash: make() gives a salted hash that isHash() recognises and verify() accepts,
 * and verify() also matches plain stored values exactly, asking through its out flag for them to
 * be hashed.
 */
#include "engine/core/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordHash, HashesVerifyAndNeverEqualThePlainText)
{
    const QString hash = PasswordHash::make(QStringLiteral("密码947"));
    EXPECT_TRUE(PasswordHash::isHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("密码947")));
    // Two hashes of the same text differ, so a hash shows whether a value was written again.
    EXPECT_NE(hash, PasswordHash::make(QStringLiteral("密码947"))); // salted
    // The flag starts true, so a false afterwards proves that verify() cleared it for a value that
    // is already a hash.
    bool rehash = true;
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("密码947"), hash, &rehash));
    EXPECT_FALSE(rehash);
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("密码948"), hash));
    EXPECT_FALSE(PasswordHash::verify(QString(), hash));
    EXPECT_TRUE(PasswordHash::verify(QString(), PasswordHash::make(QString())));
}

// A plain stored value matches only the exact typed text, empty to empty included, and a match
// sets the rehash flag. The last case shows that a value which only begins like a hash is still
// compared as plain text.
TEST(PasswordHash, PlainStoredValuesMatchOnceAndAskForAHash)
{
    struct Case {
        const char *typed;
        const char *stored;
        bool match;
    } cases[] = {{"947", "947", true},
                 {"947", "948", false},
                 {"", "", true},
                 {"a", "", false},
                 {"pbkdf2-sha256$x", "pbkdf2-sha256$x", true}};
    for (const Case &c : cases) {
        // The flag starts false, so it only reads true when verify() set it.
        bool rehash = false;
        EXPECT_EQ(PasswordHash::verify(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored), &rehash), c.match)
            << c.stored;
        EXPECT_EQ(rehash, c.match) << c.stored;
    }
}

} // namespace
