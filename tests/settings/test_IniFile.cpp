/*
 * Checks IniFile on several fronts. readValue and Parsed must give the same answers for section
 * and key lookups. writeValue must change one line and keep every other byte. parseInteger reads
 * decimal and hex, and the file-level calls must cope with missing files, folders, named pipes and
 * refused writes. Parameterised rows give the content as raw bytes, and every written row is read
 * back with readValue.
 */
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "settings/SettingKeys.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ReadCase {
    const char* name;
    const char* content;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the key is not found
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// found is reported apart from the value, so an existing empty value, as in empty_value_found, is
// told apart from a missing key.
TEST_P(IniRead, FollowsTheProfileRules) {
    const ReadCase& c = GetParam();
    bool found = false;
    const QString value = IniFile::readValue(QByteArray(c.content), QString::fromUtf8(c.section),
                                             QString::fromUtf8(c.key), &found);
    if (!c.expected) {
        EXPECT_FALSE(found);
    } else {
        EXPECT_TRUE(found);
        EXPECT_EQ(value, QString::fromUtf8(c.expected));
    }
}

// Names and sections match without regard to case, and blanks around a value are dropped unless a
// matching pair of quotes holds it. Only the first matching section and the first matching key
// count, so first_section_only finds nothing in the later [g]. Bytes that are not valid text do
// not stop the search. In the folded rows, a key whose name folds to the one asked for is found,
// and the earlier of two such lines wins.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRead,
    ::testing::Values(ReadCase{"plain", "[General]\nDirection=1\n", "General", "Direction", "1"},
                      ReadCase{"other_case", "[general]\nautopaste=1\n", "General", "AutoPaste", "1"},
                      ReadCase{"blanks_dropped", "[G]\nk =  a b \t\n", "G", "k", "a b"},
                      ReadCase{"double_quotes", "[G]\nk=\" padded \"\n", "G", "k", " padded "},
                      ReadCase{"single_quotes", "[G]\nk='x'\n", "G", "k", "x"},
                      ReadCase{"unmatched_quotes_kept", "[G]\nk=\"x'\n", "G", "k", "\"x'"},
                      ReadCase{"lone_quote_kept", "[G]\nk=\"\n", "G", "k", "\""},
                      ReadCase{"empty_value_found", "[G]\nk=\n", "G", "k", ""},
                      ReadCase{"crlf", "[G]\r\nk=v\r\n", "G", "k", "v"},
                      ReadCase{"bom", "\xEF\xBB\xBF[G]\nk=v\n", "G", "k", "v"},
                      ReadCase{"value_with_equals", "[G]\nk=a=b\n", "G", "k", "a=b"},
                      ReadCase{"first_key_wins", "[G]\nk=1\nk=2\n", "G", "k", "1"},
                      ReadCase{"other_section", "[A]\nk=1\n[G]\nx=2\n", "G", "k", nullptr},
                      ReadCase{"missing_section", "k=1\n", "G", "k", nullptr},
                      ReadCase{"comment_not_a_key", "[G]\n;k=1\n", "G", "k", nullptr},
                      ReadCase{"no_final_newline", "[G]\nk=v", "G", "k", "v"},
                      ReadCase{"utf8_value", "[G]\nk=Inglés\n", "G", "k", "Inglés"},
                      ReadCase{"garbage_around", "\x01\xff\xfe\n[G]\n\x80\x81=\n k = v\n", "G", "k", "v"},
                      ReadCase{"first_section_only", "[G]\na=1\n[g]\nk=2\n", "G", "k", nullptr},
                      ReadCase{"kelvin_sign_folds",
                               "[G]\n\xE2\x84\xAA"
                               "ey=v\n",
                               "G", "key", "v"},
                      ReadCase{"folded_after_plain",
                               "[G]\nKEY=1\n\xE2\x84\xAA"
                               "ey=2\n",
                               "G", "key", "1"},
                      ReadCase{"folded_before_plain",
                               "[G]\n\xE2\x84\xAA"
                               "ey=2\nkey=1\n",
                               "G", "key", "2"},
                      ReadCase{"non_ascii_name", "[\xC3\x9C]\n\xC3\xA4=1\n", "\xC3\xBC", "\xC3\x84", "1"}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

// The file parsed once gives every row the answer of the line-by-line reader.
TEST_P(IniRead, ParsedOnceAnswersAlike) {
    const ReadCase& c = GetParam();
    const QByteArray content(c.content);
    // A key that is not found gives found false and an empty value.
    const IniFile::Parsed parsed(content);
    bool found = false;
    const QString value = parsed.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key), &found);
    EXPECT_EQ(found, c.expected != nullptr);
    EXPECT_EQ(value, c.expected ? QString::fromUtf8(c.expected) : QString());
}

// One parse serves any number of keys of any section; a missing file is no file at all.
TEST(IniParsed, ManyKeysFromOneReadOfTheFile) {
    TempAppDir dir;
    const QString file = dir.file(QStringLiteral("x.lng"));
    dir.write(QStringLiteral("x.lng"), "[A]\na=1\nb= two \n[B]\na=3\n[a]\nc=4\n");
    // load reads the file once; the remove below shows that the result no longer needs the file.
    const std::optional<IniFile::Parsed> parsed = IniFile::Parsed::load(file);
    ASSERT_TRUE(parsed.has_value());
    ASSERT_TRUE(QFile::remove(file)); // what was read stays
    // The arguments are section, then key. Section "a" selects the first [A], whose b gives "two"
    // with its blanks dropped.
    EXPECT_EQ(parsed->value(QStringLiteral("a"), QStringLiteral("B")), QStringLiteral("two"));
    EXPECT_EQ(parsed->value(QStringLiteral("B"), QStringLiteral("A")), QStringLiteral("3"));
    bool found = true;
    // c lies only in [a], a second section whose name matches A, and only the first such section
    // is searched.
    EXPECT_EQ(parsed->value(QStringLiteral("A"), QStringLiteral("c"), &found), QString());
    EXPECT_FALSE(found);

    // A missing file gives no value at all, while a folder in its place gives an empty Parsed in
    // which nothing is found.
    EXPECT_FALSE(IniFile::Parsed::load(file).has_value());
    ASSERT_TRUE(QDir().mkdir(file));
    const std::optional<IniFile::Parsed> folder = IniFile::Parsed::load(file);
    ASSERT_TRUE(folder.has_value());
    // The comma operator runs the lookup first and then tests found.
    EXPECT_FALSE((folder->value(QStringLiteral("A"), QStringLiteral("a"), &found), found));
}

// A byte-order mark is skipped at the head of the file only; inside a value it is text.
TEST(IniRead, KeepsAByteOrderMarkInsideAValue) {
    // The value starts with a byte-order mark followed by text that looks like a section header,
    // and it must survive a write followed by a read.
    const QString value = QChar(0xFEFF) + QStringLiteral("[a>");
    const QByteArray written =
        IniFile::writeValue(QByteArray(), QStringLiteral("S"), QStringLiteral("k"), value);
    EXPECT_EQ(IniFile::readValue(written, QStringLiteral("S"), QStringLiteral("k")), value);
}

TEST(IniRead, CutsAValueAt2047Characters) {
    // A longer value is cut to its first 2047 characters, while a value of exactly 2047 is kept
    // whole.
    const QByteArray content = "[G]\nk=" + QByteArray(5000, 'x') + "\n";
    EXPECT_EQ(IniFile::readValue(content, QStringLiteral("G"), QStringLiteral("k")).size(), 2047);
    const QByteArray exact = "[G]\nk=" + QByteArray(2047, 'y') + "\n";
    EXPECT_EQ(IniFile::readValue(exact, QStringLiteral("G"), QStringLiteral("k")), QString(2047, u'y'));
}

struct IntCase {
    const char* text;
    int expected;
};

TEST(IniInteger, ParsesDecimalAndHexOrGivesTheDefault) {
    // The whole text must be a number: decimal with an optional sign, or hex after 0x, 0X or $.
    // Hex is taken as 32 bits, so $FFFFFFFF gives -1. Decimal beyond the int range, such as
    // 99999999999, gives the default 99, while -2147483648 is read. "0x", "1.5" and "12a" give the
    // default.
    const IntCase cases[] = {{"0", 0},
                             {"1", 1},
                             {"2", 2},
                             {"-7", -7},
                             {"+3", 3},
                             {"0x1", 1},
                             {"0X1F", 31},
                             {"$10", 16},
                             {"$FFFFFFFF", -1},
                             {"abc", 99},
                             {"", 99},
                             {"true", 99},
                             {"5", 5},
                             {"1.5", 99},
                             {"0x", 99},
                             {"99999999999", 99},
                             {"-2147483648", -2147483648},
                             {"12a", 99}};
    for (const IntCase& c : cases)
        EXPECT_EQ(IniFile::parseInteger(QString::fromUtf8(c.text), 99), c.expected) << c.text;
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOneLineAndKeepsTheRest) {
    const WriteCase& c = GetParam();
    const QByteArray result = IniFile::writeValue(QByteArray(c.before), QString::fromUtf8(c.section),
                                                  QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    EXPECT_EQ(result.toStdString(), std::string(c.after));
    bool found = false;
    EXPECT_EQ(IniFile::readValue(result, QString::fromUtf8(c.section), QString::fromUtf8(c.key), &found),
              QString::fromUtf8(c.value));
    EXPECT_TRUE(found);
}

// A replaced line loses its trailing "; old" comment and keeps the key's spelling from the file. A
// new key goes after the last key of its section, before any blank line, and a new section is
// appended at the end with no blank line. New lines take CRLF when the file uses it. A stray CR at
// the end gets a LF added after it before anything is appended.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWrite,
    ::testing::Values(
        WriteCase{"empty_file", "", "General", "Direction", "1", "[General]\nDirection=1\n"},
        WriteCase{"replace_in_place", "; note\n[General]\nDirection=0 ; old\nOther=x\n", "General",
                  "Direction", "1", "; note\n[General]\nDirection=1\nOther=x\n"},
        WriteCase{"keeps_key_spelling", "[general]\ndirection=0\n", "General", "Direction", "1",
                  "[general]\ndirection=1\n"},
        WriteCase{"new_key_at_end_of_section", "[General]\na=1\n\n[Connection]\nb=2\n", "General", "c", "3",
                  "[General]\na=1\nc=3\n\n[Connection]\nb=2\n"},
        WriteCase{"new_section_at_end", "[General]\na=1\n", "Connection", "NoProxy", "1",
                  "[General]\na=1\n[Connection]\nNoProxy=1\n"},
        WriteCase{"no_final_newline", "[General]\na=1", "General", "b", "2", "[General]\na=1\nb=2\n"},
        WriteCase{"crlf_kept", "[General]\r\na=1\r\n", "General", "b", "2", "[General]\r\na=1\r\nb=2\r\n"},
        WriteCase{"garbage_kept", "\xff\xfe\x01\n[General]\na=1\n\x80junk\n", "General", "a", "2",
                  "\xff\xfe\x01\n[General]\na=2\n\x80junk\n"},
        WriteCase{"empty_value", "[G]\nk=v\n", "G", "k", "", "[G]\nk=\n"},
        WriteCase{"stray_cr_at_end", "\n[Y\r", "Y", "k", "v", "\n[Y\r\nk=v\n"},
        WriteCase{"stray_cr_at_end_of_crlf_file", "\r\n[Y\r", "Y", "k", "v", "\r\n[Y\r\nk=v\r\n"},
        WriteCase{"stray_cr_before_new_section", "[G]\r\na=1\r", "H", "k", "v",
                  "[G]\r\na=1\r\n[H]\r\nk=v\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& row) { return std::string(row.param.name); });

TEST(IniFileAccess, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
    TempAppDir dir;
    const QString file = dir.settingsFile();
    // Reads of a missing file give the defaults passed in and, as the next check shows, do not
    // create the file.
    EXPECT_EQ(IniFile::readInteger(file, QStringLiteral("General"), QStringLiteral("Direction"), 0), 0);
    EXPECT_FALSE(SettingKeys::readBool(file, SettingKeys::AutoCopy));
    EXPECT_EQ(
        IniFile::readString(file, QStringLiteral("General"), QStringLiteral("DisplayLanguage"), QString()),
        QString());
    EXPECT_FALSE(QFile::exists(file));
    IniFile::writeInteger(file, QStringLiteral("General"), QStringLiteral("Direction"), -5);
    SettingKeys::writeBool(file, SettingKeys::AutoCopy, true);
    SettingKeys::writeText(file, SettingKeys::Address, QStringLiteral(" proxy "));
    // Writes appear in call order: AutoCopy lands in General as 1, and Address lands in Connection
    // with its blanks as given.
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")),
              QByteArray("[General]\nDirection=-5\nAutoCopy=1\n[Connection]\nAddress= proxy \n"));
    // Sections and keys match without regard to case.
    EXPECT_EQ(IniFile::readInteger(file, QStringLiteral("GENERAL"), QStringLiteral("direction"), 0), -5);
    EXPECT_TRUE(SettingKeys::readBool(file, SettingKeys::AutoCopy));
}

// A key after a megabyte of other keys is found; a folder in the file's place reads as no file.
TEST(IniFileAccess, ReadsAWholeLargeFileAndNothingFromAFolder) {
    TempAppDir dir;
    QByteArray content = "[Filler]\n";
    // Each filler key is named after the content's size so far, which keeps every key unique until
    // the file passes one megabyte.
    while (content.size() < 1024 * 1024)
        content += "key" + QByteArray::number(content.size()) + "=some value of the filler\n";
    content += "[General]\nLast=found\n";
    const QString file = dir.settingsFile();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    EXPECT_EQ(IniFile::readString(file, QStringLiteral("General"), QStringLiteral("Last"), QString()),
              QStringLiteral("found"));
    // Once a folder replaces the file, the read gives its default instead of failing.
    ASSERT_TRUE(QFile::remove(file) && QDir().mkdir(file));
    EXPECT_EQ(
        IniFile::readString(file, QStringLiteral("General"), QStringLiteral("Last"), QStringLiteral("none")),
        QStringLiteral("none"));
}

// A named pipe in the file's place is read to its end, however the writer splits its text.
TEST(IniFileAccess, ReadsAPipeToItsEnd) {
    TempAppDir dir;
    const QString pipe = dir.file(QStringLiteral("settings.pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, and the 20 ms pauses split
    // "found" across writes, so the reader has to keep reading until the writer closes.
    std::thread writer([&pipe] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
        for (const char* piece : {"[General]\n", "Last=fou", "nd\n"}) {
            [[maybe_unused]] const ssize_t n = ::write(fd, piece, std::strlen(piece));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::close(fd);
    });
    // readString is the reading end; it finds the split value only if it reads past the first
    // pieces.
    EXPECT_EQ(IniFile::readString(pipe, QStringLiteral("General"), QStringLiteral("Last"), QString()),
              QStringLiteral("found"));
    writer.join();
}

// Refused writes: a read-only settings file, a read-only directory, a missing directory. The
// message names the full path and the file keeps every byte.
TEST(IniFileAccess, RefusedWriteRaisesAndLeavesTheFileAlone) {
    TempAppDir dir;
    const QByteArray original("[General]\nDirection=0\n");
    dir.write(QStringLiteral("Parlivo.ini"), original);
    const QString file = dir.settingsFile();

    // The message must be "Unable to write to " followed by the exact path that was given.
    auto expectRefused = [&](const QString& path) {
        try {
            IniFile::writeInteger(path, QStringLiteral("General"), QStringLiteral("Direction"), 1);
            FAIL() << "write was not refused";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
        }
    };

    // First case: the file itself is read-only.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    expectRefused(file);
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), original);

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Second case: the file is writable again but its folder is not, and the write must still be
    // refused.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    expectRefused(file);
    // Write permission returns to the folder before the file is checked as unchanged and the last
    // case runs.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(dir.read(QStringLiteral("Parlivo.ini")), original);

    // Third case: the folder does not exist, and the message still names the full path.
    expectRefused(dir.file(QStringLiteral("missing/Parlivo.ini")));
}

} // namespace
