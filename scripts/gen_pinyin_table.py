#!/usr/bin/env python3
"""Writes src/engine/core/PinyinTable.cpp: the syllable list and the GBK syllable index of IMCode.

Run it by hand after changing the rules below; the build uses the committed output and does
not run this script.

Needs only Debian packages: python3 and unicode-data (for
/usr/share/unicode/Unihan_Readings.txt.bz2). GBK byte pairs are decoded with glibc's iconv,
the converter the program itself uses, so the index and the run-time conversion agree.

Syllable list: the toneless syllables in alphabetical order, numbered from 1 ("a").  They are
the syllables of the GB 2312 level-1 ordering (lu/nu and lue/nue for the u-umlaut ones, lv and
nv for the others), dia, the interjections hm, m and n, and every other syllable that some
GBK character reads by custom: cen, chua, den, ei, eng, fiao, fo, kei, lo, nou, nun, pou, rua,
seng, shei.  The script refuses to write a table in which a character's customary reading (the
first kMandarin value) is missing from the list, because the character would otherwise fall
back to a rarer reading, often with another initial (僧 would read ceng, 裒 bao).

Choice of one reading per character (the first rule that yields a syllable of the list):
  1. the fixed readings in OVERRIDES (行 hang, 中 and 重 zhong);
  2. kMandarin, in the order given (its first value is the customary reading);
  3. kHanyuPinlu, most frequent first;
  4. kXHC1983, then kTGHZ2013, then kHanyuPinyin, in the order given.
A reading loses its tone marks; u-umlaut becomes "v" except in lue/nue.  A character with no
reading in the list keeps 0.  Only lead bytes 0x81..0xFD are filled.

Usage: scripts/gen_pinyin_table.py [output file]   (default: src/engine/core/PinyinTable.cpp)
"""

import bz2
import ctypes
import ctypes.util
import os
import re
import sys
import unicodedata

UNIHAN_READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"

LEAD_FIRST, LEAD_COUNT = 0x81, 126
TRAIL_FIRST, TRAIL_COUNT = 0x40, 191
LAST_FILLED_LEAD = 0xFD

SYLLABLES = """
a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang
cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan
chuang chui chun chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de den deng di dia
dian diao die ding diu dong dou du duan dui dun duo e ei en eng er fa fan fang fei fen feng fiao
fo fou fu ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo ha hai
han hang hao he hei hen heng hm hong hou hu hua huai huan huang hui hun huo ji jia jian jiang
jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke kei ken keng kong kou ku kua
kuai kuan kuang kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling
liu lo long lou lu luan lue lun luo lv m ma mai man mang mao me mei men meng mi mian miao mie
min ming miu mo mou mu n na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu
nong nou nu nuan nue nun nuo nv o ou pa pai pan pang pao pei pen peng pi pian piao pie pin ping
po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao re ren reng
ri rong rou ru rua ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she
shei shen sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun
suo ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan
wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan
yang yao ye yi yin ying yo yong you yu yuan yue yun za zai zan zang zao ze zei zen zeng zha zhai
zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua zhuai zhuan zhuang zhui zhun zhuo zi zong
zou zu zuan zui zun zuo
""".split()

# Readings fixed by hand; they win over the data.
OVERRIDES = {"行": "hang", "中": "zhong", "重": "zhong"}

# Characters whose syllables are known; the script refuses to write a table that differs.
CHECKS = {
    b"\xb0\xa1": ("啊", "a"),
    b"\xb9\xfa": ("国", "guo"),
    b"\xd0\xd0": ("行", "hang"),
    b"\xc6\xb4": ("拼", "pin"),
    b"\xd2\xf4": ("音", "yin"),
    b"\xd6\xd0": ("中", "zhong"),
    b"\xd6\xd8": ("重", "zhong"),
    b"\xd7\xf9": ("座", "zuo"),
    b"\xc9\xae": ("僧", "seng"),
    b"\xc6\xca": ("剖", "pou"),
    b"\xcb\xad": ("谁", "shei"),
    b"\x81\x96": ("仏", "fo"),
    b"\x87\xde": ("囖", "lo"),
    b"\xc2\xbf": ("驴", "lv"),
    b"\xc2\xd4": ("略", "lue"),
}


def syllable_list():
    assert SYLLABLES == sorted(set(SYLLABLES)), "syllables must be sorted and unique"
    assert all(0 < len(s) <= 6 for s in SYLLABLES)
    return [""] + SYLLABLES  # index 0: no pinyin known


def toneless(reading):
    decomposed = unicodedata.normalize("NFD", reading.strip().lower())
    kept = "".join(c for c in decomposed if not unicodedata.combining(c) or c == "\u0308")
    text = unicodedata.normalize("NFC", kept)
    if text in ("lüe", "nüe"):
        return text.replace("ü", "u")
    return text.replace("ü", "v")


def load_readings():
    fields = {}
    with bz2.open(UNIHAN_READINGS, "rt", encoding="utf-8") as source:
        for line in source:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            fields.setdefault(chr(int(code[2:], 16)), {})[field] = value
    return fields


def candidate_readings(character, fields):
    if character in OVERRIDES:
        yield OVERRIDES[character]
    entry = fields.get(character, {})
    for reading in entry.get("kMandarin", "").split():
        yield toneless(reading)
    pinlu = []
    for item in entry.get("kHanyuPinlu", "").split():
        match = re.fullmatch(r"(.+)\((\d+)\)", item)
        if match:
            pinlu.append((-int(match.group(2)), len(pinlu), toneless(match.group(1))))
    for _, _, reading in sorted(pinlu):
        yield reading
    for field in ("kXHC1983", "kTGHZ2013", "kHanyuPinyin"):
        for item in entry.get(field, "").split():
            for reading in item.split(":", 1)[-1].split(","):
                yield toneless(reading)


class Gbk:
    """Decodes GBK byte pairs with glibc's iconv."""

    def __init__(self):
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self.libc.iconv_open.restype = ctypes.c_void_p
        self.libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.libc.iconv.restype = ctypes.c_size_t
        self.libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self.libc.iconv_close.argtypes = [ctypes.c_void_p]
        self.handle = self.libc.iconv_open(b"UTF-8", b"GBK")
        if self.handle in (None, ctypes.c_void_p(-1).value):
            raise OSError("iconv cannot convert from GBK")

    def decode(self, pair):
        self.libc.iconv(self.handle, None, None, None, None)  # reset the state
        in_buf = ctypes.create_string_buffer(pair, len(pair))
        out_buf = ctypes.create_string_buffer(16)
        in_ptr = ctypes.c_char_p(ctypes.addressof(in_buf))
        out_ptr = ctypes.c_char_p(ctypes.addressof(out_buf))
        in_left = ctypes.c_size_t(len(pair))
        out_left = ctypes.c_size_t(len(out_buf))
        result = self.libc.iconv(self.handle, ctypes.byref(in_ptr), ctypes.byref(in_left),
                                 ctypes.byref(out_ptr), ctypes.byref(out_left))
        if result == ctypes.c_size_t(-1).value or in_left.value != 0:
            return None
        text = out_buf.raw[:len(out_buf) - out_left.value].decode("utf-8")
        return text if len(text) == 1 else None

    def close(self):
        self.libc.iconv_close(self.handle)


def customary_reading(character, fields):
    readings = fields.get(character, {}).get("kMandarin", "").split()
    return toneless(readings[0]) if readings else None


def build_index(syllables, fields):
    number = {s: i for i, s in enumerate(syllables) if s}
    index = [0] * (LEAD_COUNT * TRAIL_COUNT)
    missing = {}
    gbk = Gbk()
    try:
        for lead in range(LEAD_FIRST, LAST_FILLED_LEAD + 1):
            for trail in range(TRAIL_FIRST, TRAIL_FIRST + TRAIL_COUNT):
                character = gbk.decode(bytes([lead, trail]))
                if character is None:
                    continue
                customary = customary_reading(character, fields)
                if customary is not None and customary not in number and character not in OVERRIDES:
                    missing.setdefault(customary, []).append(character)
                for reading in candidate_readings(character, fields):
                    if reading in number:
                        position = (lead - LEAD_FIRST) * TRAIL_COUNT + (trail - TRAIL_FIRST)
                        index[position] = number[reading]
                        break
    finally:
        gbk.close()
    if missing:
        sys.exit("customary readings missing from the syllable list: " +
                 ", ".join(f"{s} ({''.join(c)})" for s, c in sorted(missing.items())))
    return index


def check(index, syllables):
    for pair, (character, syllable) in CHECKS.items():
        position = (pair[0] - LEAD_FIRST) * TRAIL_COUNT + (pair[1] - TRAIL_FIRST)
        got = syllables[index[position]]
        if got != syllable:
            sys.exit(f"{character}: syllable '{got}', expected '{syllable}'")


def write(path, syllables, index):
    filled = sum(1 for value in index if value)
    lines = [
        "// Generated by scripts/gen_pinyin_table.py from the Unihan readings of Debian's",
        "// unicode-data package (Unihan_Readings.txt) and glibc's GBK converter. Do not edit:",
        "// change the script and run it again.",
        f"// {filled} of the {len(index)} GBK positions have a syllable.",
        "// The table keeps the rows the script writes:",
        "// clang-format off",
        "",
        '#include "engine/core/PinyinTable.h"',
        "",
        "namespace PinyinTable {",
        "",
        "const char *const syllables[syllableCount + 1] = {",
    ]
    for start in range(0, len(syllables), 10):
        chunk = syllables[start:start + 10]
        lines.append("    " + " ".join(f'"{s}",' for s in chunk))
    lines += ["};", "", "const std::uint16_t syllableIndex[leadCount * trailCount] = {"]
    for start in range(0, len(index), TRAIL_COUNT):
        row = index[start:start + TRAIL_COUNT]
        lead = LEAD_FIRST + start // TRAIL_COUNT
        lines.append(f"    // lead 0x{lead:02X}")
        for piece in range(0, len(row), 16):
            lines.append("    " + " ".join(f"{v}," for v in row[piece:piece + 16]))
    lines += ["};", "", "} // namespace PinyinTable", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as target:
        target.write("\n".join(lines))
    return filled


def check_header(root, syllables):
    # The array is declared with syllableCount + 1 entries; a shorter list would compile and
    # leave null names at the end.
    with open(os.path.join(root, "src", "core", "PinyinTable.h"), encoding="utf-8") as header:
        match = re.search(r"syllableCount = (\d+);", header.read())
    if not match or int(match.group(1)) != len(syllables) - 1:
        sys.exit(f"set syllableCount in src/engine/core/PinyinTable.h to {len(syllables) - 1}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "core", "PinyinTable.cpp")
    syllables = syllable_list()
    check_header(root, syllables)
    index = build_index(syllables, load_readings())
    check(index, syllables)
    filled = write(path, syllables, index)
    print(f"{path}: {filled} positions with a syllable")


if __name__ == "__main__":
    main()
