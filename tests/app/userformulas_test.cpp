/*
 * Tests the user formula list: how splitFormulaList cuts file bytes into entries, how
 * formulaListBytes and SAVEFUN write entries back, how readFormulaList and readUserFormulas treat
 * odd things under the list's name, and how the palette's context menu adds, changes and deletes
 * entries. readUserFormulas fills state.AUSERF and state.userFormulaReadError from one reading,
 * and SAVEFUN returns a non-zero read error without writing, or else the write's errno, or 0. The
 * editing tests run on PaletteFixture, whose answers object replies to the formula dialog with a
 * preset text, so each edit is checked in the list, in memory, in the file and at the next
 * opening.
 */
#include "app/userformulas.h"

#include "platform/os/files.h"
#include "tests/app/palettefixture.h"
#include "tests/support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace curvix
{
namespace
{

using Entries = std::vector<std::string>;

std::string bytes(const QByteArray& b)
{
    // Copies with the explicit size so NUL bytes inside the array are kept.
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QByteArray readWhole(const QString& file)
{
    QFile f(file);
    // A missing or unreadable file gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray qbytes(const std::string& s)
{
    // The explicit length keeps NUL bytes inside s.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The text of a value, "<not a text>" for any other kind.
std::string textOf(const InputValue& value)
{
    const std::string* text = std::get_if<std::string>(&value);
    return text ? *text : "<not a text>";
}

// ---- reading the file -----------------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::string file;
    Entries entries;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.what;
}

class FormulaListReading : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(FormulaListReading, CutsAtCrLfOutsideQuotes)
{
    // splitFormulaList takes the raw bytes of the file, before any decoding.
    EXPECT_EQ(splitFormulaList(GetParam().file), GetParam().entries);
}

// Taken together the cases fix the reading rules: one final 1Ah is dropped, then the whole text
// loses its trailing spaces (tabs and line ends stay) and its leading blanks and line ends. It is
// cut only at a CR LF pair outside single or double quotes, an unclosed quote runs to the end, and
// an empty text gives one empty entry. Example: " a  \r\n  b  \r\nc " loses only its first and
// last space and gives "a  ", "  b  ", "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaListReading,
    ::testing::Values(
        ReadCase{"two cuts in a row give an empty entry", "a\r\n\r\nb", {"a", "", "b"}},
        ReadCase{"a final CR LF gives a last empty entry", "a\r\nb\r\n", {"a", "b", ""}},
        ReadCase{"leading empty lines vanish", "\r\n\r\n  \r\n\t x^2\r\nb", {"x^2", "b"}},
        ReadCase{"LF alone cuts nothing", "a\nb\nc", {"a\nb\nc"}},
        ReadCase{"CR alone cuts nothing", "a\rb\rc", {"a\rb\rc"}},
        ReadCase{"CR CR LF leaves the first CR in the entry", "a\r\r\nb", {"a\r", "b"}},
        ReadCase{"double quotes join lines", "a\"b\r\nc\r\nd\"e\r\nf", {"a\"b\r\nc\r\nd\"e", "f"}},
        ReadCase{"single quotes join lines", "a'b\r\nc'\r\nd", {"a'b\r\nc'", "d"}},
        ReadCase{"a double quote inside single quotes opens nothing", "'a\"b'\r\nc", {"'a\"b'", "c"}},
        ReadCase{"a backquote joins nothing", "a`b\r\nc`", {"a`b", "c`"}},
        ReadCase{"an unclosed quote takes the rest", "a\r\n\"b\r\nc\r\nd", {"a", "\"b\r\nc\r\nd"}},
        ReadCase{"an empty file gives one empty entry", "", {""}},
        ReadCase{"only blanks and line ends give one empty entry", " \r\n\t\r\n  ", {""}},
        ReadCase{"a final 1Ah is dropped", "a\r\nb\x1A", {"a", "b"}},
        ReadCase{"only the last 1Ah is dropped", "a\x1A\x1A", {"a\x1A"}},
        ReadCase{"1Ah goes before the blanks are trimmed", "a\r\n  \x1A", {"a", ""}},
        ReadCase{"only blanks go at the end", "a\t\r\nb \t  ", {"a\t", "b \t"}},
        ReadCase{"entries keep their own blanks", " a  \r\n  b  \r\nc ", {"a  ", "  b  ", "c"}},
        ReadCase{"Windows-1251 letters become UTF-8", "\xF1\xE8\xED(x)\r\n\xC0", {"син(x)", "А"}},
        ReadCase{"NUL and other control bytes stay",
                 std::string("a\0b\x01\r\nc", 7),
                 {std::string("a\0b\x01", 4), "c"}}),
    [](const auto& info) { return test::caseName(info.param.what); });

// ---- writing the file -----------------------------------------------------------------------

struct WriteCase {
    const char* what;
    Entries entries;
    std::string file;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.what;
}

class FormulaListWriting : public ::testing::TestWithParam<WriteCase>
{
  protected:
    test::TempFolder folder;
};

// Each entry is written without its leading blanks and line ends and without trailing spaces (a
// tab stays), joined by CR LF, with no final line end.
TEST_P(FormulaListWriting, SavefunWritesTrimmedEntriesJoinedByCrLf)
{
    ASSERT_TRUE(folder.isValid());
    AppState state = AppState::forFolder(folder.path().toStdString());
    state.AUSERF = GetParam().entries;
    // 0 is success; any other value is an errno.
    EXPECT_EQ(SAVEFUN(state), 0);
    EXPECT_EQ(bytes(folder.read(kUserFormulaFileName)), GetParam().file);
    EXPECT_TRUE(QFileInfo(folder.file(kUserFormulaFileName)).isFile());
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kUserFormulaFileName});
}

// No entries and one empty entry both give 0 bytes. A blank last entry still gets its separator,
// so {"a", "  "} ends in CR LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaListWriting,
    ::testing::Values(WriteCase{"three formulas", {"a", "b", "c"}, "a\r\nb\r\nc"},
                      WriteCase{"no entries give 0 bytes", {}, ""},
                      WriteCase{"one empty entry gives 0 bytes", {""}, ""},
                      WriteCase{"a leading empty entry gives a leading CR LF", {"", "t"}, "\r\nt"},
                      WriteCase{"a last empty entry gives a final CR LF", {"a", "  "}, "a\r\n"},
                      WriteCase{"entries are trimmed", {"  a  ", "\t\r\n b\t ", "c"}, "a\r\nb\t\r\nc"},
                      WriteCase{
                          "Cyrillic is written in Windows-1251", {"син(x)", "Ё"}, "\xF1\xE8\xED(x)\r\n\xA8"},
                      WriteCase{"quotes are written as they are", {"a\"b", "c"}, "a\"b\r\nc"}),
    [](const auto& info) { return test::caseName(info.param.what); });

// ---- what a written list reads back as ------------------------------------------------------

struct RoundTripCase {
    const char* what;
    Entries written;
    Entries read;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.what;
}

class FormulaListRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(FormulaListRoundTrip, ReadsBackAsWritten)
{
    // formulaListBytes turns entries into file bytes; reading them back shows which lists survive
    // a save and a later opening.
    EXPECT_EQ(splitFormulaList(formulaListBytes(GetParam().written)), GetParam().read);
}

// The writer trims, while the reader drops leading empty entries and joins lines across an
// unpaired quote, so only trimmed lists with no leading empty entry and paired quotes come back
// equal. Example: {"", "", "a", "", "b"} becomes "\r\n\r\na\r\n\r\nb", whose leading line ends are
// trimmed, giving a, "", b.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaListRoundTrip,
    ::testing::Values(
        RoundTripCase{"a plain list comes back", {"x^2", "sin(x)", "Ёж"}, {"x^2", "sin(x)", "Ёж"}},
        RoundTripCase{"a last empty entry comes back", {"a", "b", ""}, {"a", "b", ""}},
        RoundTripCase{"trimmed entries come back trimmed", {" a ", " b "}, {"a", "b"}},
        RoundTripCase{"leading empty entries vanish", {"", "", "a", "", "b"}, {"a", "", "b"}},
        RoundTripCase{"only empty entries read back as one", {"", "", ""}, {""}},
        RoundTripCase{"an unpaired quote takes the following entries",
                      {"a\"b", "c", "d\"", "e"},
                      {"a\"b\r\nc\r\nd\"", "e"}},
        RoundTripCase{"a paired quote keeps the entries", {"\"a\"", "b"}, {"\"a\"", "b"}}),
    [](const auto& info) { return test::caseName(info.param.what); });

// ---- the file system ------------------------------------------------------------------------

class FormulaListFile : public ::testing::Test
{
  protected:
    // state is built here rather than at declaration, so the folder is known to be valid first.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        state = AppState::forFolder(folder.path().toStdString());
    }
    // Full path of the list file in the temporary folder.
    QString listFile() const { return folder.file(kUserFormulaFileName); }

    test::TempFolder folder;
    AppState state;
};

// A missing file counts as a first start: it gives the same single empty entry as an empty file,
// with error 0.
TEST_F(FormulaListFile, AMissingFileReadsAsOneEmptyEntry)
{
    const FormulaListRead read = readFormulaList(state.FILEUSERF);
    EXPECT_EQ(read.entries, Entries{""});
    EXPECT_EQ(read.error, 0) << "nothing to read is no failure";
}

// Each reads as one empty entry; only the pipe stands there as something the list cannot be.
TEST_F(FormulaListFile, AFolderADanglingLinkAndAPipeReadAsOneEmptyEntry)
{
    // The three obstacles share the one name, so each is removed before the next is made.
    ASSERT_TRUE(QDir(folder.path()).mkdir(kUserFormulaFileName));
    FormulaListRead read = readFormulaList(state.FILEUSERF);
    EXPECT_EQ(read.entries, Entries{""});
    EXPECT_EQ(read.error, 0);
    ASSERT_TRUE(QDir(folder.path()).rmdir(kUserFormulaFileName));

    // The link points into a folder that does not exist, so following it finds nothing.
    ASSERT_EQ(::symlink(qPrintable(folder.file("nowhere/list.txt")), qPrintable(listFile())), 0);
    read = readFormulaList(state.FILEUSERF);
    EXPECT_EQ(read.entries, Entries{""});
    EXPECT_EQ(read.error, 0);
    ASSERT_TRUE(QFile::remove(listFile()));

    // No writer ever comes: reading must not wait for one.
    ASSERT_EQ(::mkfifo(qPrintable(listFile()), 0600), 0);
    read = readFormulaList(state.FILEUSERF);
    EXPECT_EQ(read.entries, Entries{""});
    // Only the pipe gives EINVAL; the folder and the dangling link both gave 0.
    EXPECT_EQ(read.error, EINVAL);
}

// The list and the error SAVEFUN answers with come from one reading: a later reading of a file
// that can be read forgets the error of the pipe read before.
TEST_F(FormulaListFile, EachReadingReplacesTheListAndItsErrorTogether)
{
    ASSERT_EQ(::mkfifo(qPrintable(listFile()), 0600), 0);
    readUserFormulas(state);
    EXPECT_EQ(state.AUSERF, Entries{""});
    EXPECT_EQ(state.userFormulaReadError, EINVAL);
    // The save answers with the read's error and writes nothing.
    EXPECT_EQ(SAVEFUN(state), EINVAL);

    ASSERT_TRUE(QFile::remove(listFile()));
    ASSERT_TRUE(folder.write(kUserFormulaFileName, "a\r\nb"));
    // Reading the real file replaces both the entries and the error; a stale EINVAL would make the
    // save below fail.
    readUserFormulas(state);
    EXPECT_EQ(state.AUSERF, (Entries{"a", "b"}));
    EXPECT_EQ(state.userFormulaReadError, 0);
    state.AUSERF.push_back("c");
    // With the error cleared the save goes through and puts c after a CR LF.
    EXPECT_EQ(SAVEFUN(state), 0);
    EXPECT_EQ(folder.read(kUserFormulaFileName), QByteArray("a\r\nb\r\nc"));
}

TEST_F(FormulaListFile, AnyBytesOfAnySizeAreReadWhole)
{
    std::string all;
    // Every byte value from 0 to 255, NUL, 1Ah, CR and LF among them, so the reading must hand
    // each one to the splitter unchanged.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_TRUE(folder.write(kUserFormulaFileName, qbytes(all)));
    // Comparing with splitFormulaList of the same bytes checks only that the reading loses or adds
    // nothing; the splitter's own rules are tested above.
    EXPECT_EQ(readFormulaList(state.FILEUSERF).entries, splitFormulaList(all));

    // Megabytes of random bytes: the entries hold every byte but the cuts and the trimmed ends.
    std::mt19937 random(14);
    // 6 MiB, so a reading that stopped after some fixed amount would give a different list.
    std::string big(6 * 1024 * 1024, '\0');
    for (char& c : big)
        c = static_cast<char>(random() & 0xFF);
    // Letters at both ends keep the end trimming and the final 1Ah rule from removing any of the
    // random bytes.
    big.front() = 'a';
    big.back() = 'z';
    ASSERT_TRUE(folder.write(kUserFormulaFileName, qbytes(big)));
    const Entries entries = readFormulaList(state.FILEUSERF).entries;
    EXPECT_EQ(entries, splitFormulaList(big));
    // More than one entry shows the text was cut and not taken as a single piece.
    EXPECT_GT(entries.size(), 1u);
}

TEST_F(FormulaListFile, SavefunReplacesTheFileAndKeepsItsPermissions)
{
    // The new list is shorter than the old one, so any leftover tail of the old bytes would show;
    // mode 0600 must survive the save.
    ASSERT_TRUE(folder.write(kUserFormulaFileName, "old list, much longer than the new one"));
    ASSERT_EQ(::chmod(qPrintable(listFile()), 0600), 0);
    state.AUSERF = {"new"};
    EXPECT_EQ(SAVEFUN(state), 0);
    EXPECT_EQ(folder.read(kUserFormulaFileName), QByteArray("new"));
    struct stat info {
    };
    ASSERT_EQ(::stat(qPrintable(listFile()), &info), 0);
    // 07777 masks out the file type, leaving the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(FormulaListFile, AFailedWriteLeavesTheOldFileWhole)
{
    ASSERT_TRUE(folder.write(kUserFormulaFileName, "a\r\nb"));
    // Read-only for the owner, so the write fails with EACCES.
    ASSERT_TRUE(QFile::setPermissions(listFile(), QFile::ReadOwner));
    state.AUSERF = {"c"};
    EXPECT_EQ(SAVEFUN(state), EACCES);
    EXPECT_EQ(folder.read(kUserFormulaFileName), QByteArray("a\r\nb"));
    // No temporary file is left beside the list after the failed write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kUserFormulaFileName});
}

TEST_F(FormulaListFile, ALinkOfTheUsersOwnIsWrittenThroughAndStaysALink)
{
    // The link names the file the user keeps elsewhere: that file gets the list, beside itself.
    test::TempFolder elsewhere;
    ASSERT_TRUE(elsewhere.write("other.txt", "old"));
    ASSERT_EQ(::symlink(qPrintable(elsewhere.file("other.txt")), qPrintable(listFile())), 0);
    state.AUSERF = {"a", "b"};
    EXPECT_EQ(SAVEFUN(state), 0);
    // The name stays a link; the save wrote through it and did not replace the link with a file.
    EXPECT_TRUE(QFileInfo(listFile()).isSymLink());
    EXPECT_EQ(elsewhere.read("other.txt"), QByteArray("a\r\nb"));
    // Only other.txt stands in that folder, so no temporary file was left there either.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"other.txt"});
    // Reading follows the same link and finds what was written.
    EXPECT_EQ(readFormulaList(state.FILEUSERF).entries, (Entries{"a", "b"}));

    // A link to a file that does not exist yet: that file is made.
    ASSERT_TRUE(QFile::remove(listFile()));
    ASSERT_EQ(::symlink(qPrintable(elsewhere.file("new.txt")), qPrintable(listFile())), 0);
    EXPECT_EQ(SAVEFUN(state), 0);
    EXPECT_TRUE(QFileInfo(listFile()).isSymLink());
    EXPECT_EQ(elsewhere.read("new.txt"), QByteArray("a\r\nb"));
}

TEST_F(FormulaListFile, AFileWithFurtherHardNamesIsWrittenInPlace)
{
    ASSERT_TRUE(folder.write("backup.txt", "old"));
    // The list and backup.txt become two names of one file.
    ASSERT_EQ(::link(qPrintable(folder.file("backup.txt")), qPrintable(listFile())), 0);
    state.AUSERF = {"x"};
    EXPECT_EQ(SAVEFUN(state), 0);
    EXPECT_EQ(folder.read("backup.txt"), QByteArray("x")) << "the hard link is not split";
    EXPECT_EQ(folder.read(kUserFormulaFileName), QByteArray("x"));
}

TEST_F(FormulaListFile, ALinkOfAnotherUsersIsNeitherReadNorWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a link to another user";
    // What another user plants where the program's folder lets them: a link to a file that only
    // root may read.
    test::TempFolder elsewhere;
    ASSERT_TRUE(elsewhere.write("secret", "root's first line\r\nsecond"));
    ASSERT_EQ(::chmod(qPrintable(elsewhere.file("secret")), 0600), 0);
    ASSERT_EQ(::symlink(qPrintable(elsewhere.file("secret")), qPrintable(listFile())), 0);
    // lchown changes the owner of the link itself, not of the file it names, to a user other than
    // root.
    ASSERT_EQ(::lchown(qPrintable(listFile()), 4242, 4242), 0);

    // The link is not followed, so the root-only text is not read and the list is one empty entry.
    EXPECT_EQ(readFormulaList(state.FILEUSERF).entries, Entries{""});
    state.AUSERF = {"planted"};
    // The save is refused with EACCES and the target keeps its text.
    EXPECT_EQ(SAVEFUN(state), EACCES);
    EXPECT_EQ(elsewhere.read("secret"), QByteArray("root's first line\r\nsecond"));
    EXPECT_TRUE(QFileInfo(listFile()).isSymLink());
}

// A list name that is a pipe or a device, or the user's own link to one, holds no list: what the
// palette shows is not the list, and the save that follows neither writes over the node nor
// stays silent; it gives the reason the read met.
struct NodeCase {
    const char* what;
    bool device;      ///< a character device (made by root only) instead of a pipe
    bool throughLink; ///< userfun.txt is the user's own link to the node
};

void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.what;
}

// Reuses FormulaListFile's folder and state, with a NodeCase as parameter.
class FormulaListNode : public FormulaListFile, public ::testing::WithParamInterface<NodeCase>
{
};

TEST_P(FormulaListNode, IsNeitherReadAsTheListNorWrittenOver)
{
    const NodeCase& c = GetParam();
    if (c.device && ::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    // With throughLink the node gets its own name and the list's name becomes the user's link to
    // it; otherwise the node takes the list's name.
    const QByteArray node = (c.throughLink ? folder.file("node") : listFile()).toLocal8Bit();
    // The numbers of the null device: opening it harms nothing.
    const int made = c.device ? ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3))
                              : ::mkfifo(node.constData(), 0600);
    ASSERT_EQ(made, 0) << std::strerror(errno);
    if (c.throughLink) {
        ASSERT_EQ(::symlink(node.constData(), qPrintable(listFile())), 0);
    }
    struct stat before {
    };
    // lstat on the node itself, not the link, records its inode so a replacement by the save would
    // show.
    ASSERT_EQ(::lstat(node.constData(), &before), 0);

    readUserFormulas(state);
    // EINVAL for both node kinds, whether reached directly or through the link.
    EXPECT_EQ(state.userFormulaReadError, EINVAL) << "a node read as an empty list without a word";
    state.AUSERF.push_back("x^2");
    // The save answers with the read's error instead of writing into the node.
    EXPECT_EQ(SAVEFUN(state), EINVAL);

    struct stat after {
    };
    ASSERT_EQ(::lstat(node.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the node was replaced";
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    // The list's name is a link exactly when one was made.
    EXPECT_EQ(QFileInfo(listFile()).isSymLink(), c.throughLink);
}

INSTANTIATE_TEST_SUITE_P(Nodes, FormulaListNode,
                         ::testing::Values(NodeCase{"a pipe", false, false},
                                           NodeCase{"an own link to a pipe", false, true},
                                           NodeCase{"a device", true, false},
                                           NodeCase{"an own link to a device", true, true}),
                         [](const auto& info) { return test::caseName(info.param.what); });

// Why a write fails, as SAVEFUN gives it; the old file stays as it was.
struct SaveFailureCase {
    const char* what;
    /// Makes the obstacle in the program's folder; false when this system cannot make it.
    std::function<bool(const std::string& folder, std::vector<std::string>& mounts)> plant;
    // The errno SAVEFUN must return.
    int error;
};

void PrintTo(const SaveFailureCase& c, std::ostream* os)
{
    *os << c.what;
}

class FormulaListSaveFailure : public ::testing::TestWithParam<SaveFailureCase>
{
  protected:
    void TearDown() override
    {
        // Mounts are detached in reverse order, inner before outer; MNT_DETACH lets them go even
        // while still in use.
        for (auto m = mounts.rbegin(); m != mounts.rend(); ++m)
            ::umount2(m->c_str(), MNT_DETACH);
    }
    test::TempFolder parent;
    std::vector<std::string> mounts;
};

TEST_P(FormulaListSaveFailure, GivesTheSystemsReasonAndKeepsTheOldFile)
{
    // The program folder sits inside parent, so the missing-folder case can remove it and leave
    // parent to clean up.
    const std::string folder = parent.file("program").toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // plant returns false when the obstacle cannot be made here, such as the tmpfs mount without
    // root; the test is then skipped.
    if (!GetParam().plant(folder, mounts))
        GTEST_SKIP() << "this system cannot make " << GetParam().what;
    AppState state = AppState::forFolder(folder);
    // One 100000-byte entry, more than a 64k file system can hold, so the full case fails with
    // ENOSPC.
    state.AUSERF = {std::string(100'000, 'x')};
    const QFileInfo before(QString::fromStdString(state.FILEUSERF));
    // Old bytes are kept only when a regular file stands under the name; only then is it compared
    // after the failed save.
    const QByteArray old = before.isFile() ? readWhole(before.filePath()) : QByteArray();
    EXPECT_EQ(SAVEFUN(state), GetParam().error);
    if (before.isFile()) {
        EXPECT_EQ(readWhole(before.filePath()), old);
    }
}

bool fullFileSystem(const std::string& folder, std::vector<std::string>& mounts)
{
    // Mounts a 64k tmpfs over the program folder, which needs root, and gives it an 8-byte old
    // list, so the save has a file to keep and too little room.
    if (::geteuid() != 0 || ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        return false;
    // Recorded right after mounting, so TearDown detaches it even if a later step fails.
    mounts.push_back(folder);
    QFile file(QString::fromStdString(folder + "/userfun.txt"));
    // True only when all 8 bytes of the old list were written.
    return file.open(QIODevice::WriteOnly) && file.write("old list") == 8;
}

// Each obstacle has its own errno: EISDIR, ENOSPC and ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, FormulaListSaveFailure,
    ::testing::Values(SaveFailureCase{"a folder named userfun.txt",
                                      [](const std::string& f, auto&) {
                                          return ::mkdir((f + "/userfun.txt").c_str(), 0755) == 0;
                                      },
                                      EISDIR},
                      SaveFailureCase{"a full file system", fullFileSystem, ENOSPC},
                      SaveFailureCase{"a missing program folder",
                                      [](const std::string& f, auto&) { return ::rmdir(f.c_str()) == 0; },
                                      ENOENT}),
    [](const auto& info) { return test::caseName(info.param.what); });

// A file of the user's own that the user may write but not read: what it holds is not known, so
// it is not written over by the list read as empty from it. Root reads every file: a child that
// has become the file's owner reads and saves.
TEST(FormulaListUnreadableFile, IsNotWrittenOverAndTheFailureComesBack)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    // An owner other than root, so the child runs as a different user.
    constexpr uid_t kOwner = 4344;
    test::TempFolder parent;
    // The child runs as kOwner and must be able to reach the folder.
    ASSERT_TRUE(test::openToOthers(parent));
    const std::string folder = parent.file("app").toStdString();
    ASSERT_TRUE(test::makeFolderOf(kOwner, folder));
    const std::string file = folder + "/userfun.txt";
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept\r\nlist");
    }
    ASSERT_EQ(::chown(file.c_str(), kOwner, kOwner), 0);
    // 0200: the owner may write but not read.
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);

    // runAs runs the lambda as kOwner and gives back its code: 1 when the read error is not
    // EACCES, 2 when the save does not answer with it.
    const int code = test::runAs(kOwner, [&] {
        AppState state = AppState::forFolder(folder);
        readUserFormulas(state);
        if (state.userFormulaReadError != EACCES)
            return 1;
        state.AUSERF.push_back("x^2");
        return SAVEFUN(state) == EACCES ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // The file still holds what it held before the child's save.
    EXPECT_EQ(readWhole(QString::fromStdString(file)), QByteArray("kept\r\nlist"));
}

// ---- the dialog FUNEDIT opens ---------------------------------------------------------------

TEST(FormulaRequest, AsksWithTheOneTextRowOfTheListDialog)
{
    // Mode 0 gives the new-formula title and mode 1 the editing title; everything else must be the
    // same for both.
    for (const int mode : {0, 1}) {
        const InputRecRequest r = formulaRequest(mode, "x^2");
        EXPECT_EQ(r.title, mode == 0 ? "Новая функция" : "Редактироввание функции");
        EXPECT_EQ(r.captions, std::vector<std::string>{"Функция"});
        ASSERT_EQ(r.values.size(), 1u);
        EXPECT_EQ(textOf(r.values[0]), "x^2");
        ASSERT_EQ(r.formats.size(), 1u);
        // The row's format must be a double; it is checked for presence before it is read.
        ASSERT_NE(std::get_if<double>(&r.formats[0]), nullptr);
        EXPECT_EQ(*std::get_if<double>(&r.formats[0]), 100.0);
        EXPECT_FALSE(r.rules.has_value());
        EXPECT_TRUE(r.variableNames.empty());
        EXPECT_FALSE(r.messages.has_value());
        EXPECT_EQ(r.style, 0);
        EXPECT_EQ(r.buttons, (std::vector<std::string>{"Ok", "Отмена"}));
        EXPECT_EQ(r.scale, 1.5);
        EXPECT_EQ(r.variables, nullptr);
        EXPECT_TRUE(r.cp1251Only) << "the list's file is Windows-1251";
    }
}

// ---- the list through the palette's context menu --------------------------------------------

class FormulaListEditing : public test::PaletteFixture
{
  protected:
    /// The palette opened over the file; `steps` runs with its list while it is open.
    void withList(const std::function<void(kit::ListBox*)>& steps)
    {
        // ran shows openPalette did call steps; a palette that never opened would otherwise pass
        // without a word.
        bool ran = false;
        openPalette([&](kit::Window* palette) {
            ran = true;
            steps(test::paletteList(palette));
        });
        EXPECT_TRUE(ran);
    }

    /// The entries the palette shows at its next opening.
    Entries nextOpening()
    {
        Entries shown;
        withList([&](kit::ListBox* list) { shown = test::entriesOf(*list); });
        return shown;
    }

    /// Chooses "Удалить " and answers the question with `button`; returns the question's text.
    QString deleteAnswering(kit::ListBox* list, const QString& button)
    {
        QString question;
        // Set up before the menu choice, since the question box is modal and the choice does not
        // return until it is answered.
        test::whenWindow("WinMsg", [&question, button](kit::Window* box) {
            if (auto* text = box->find<kit::Label>("lblMess"))
                question = text->text();
            QAbstractButton* press = test::findButton(box, button);
            // With no such button the box is closed so the test does not hang, and the failure is
            // recorded.
            if (!press) {
                ADD_FAILURE() << "no button " << button.toStdString();
                box->close();
                return;
            }
            QTest::mouseClick(press, Qt::LeftButton);
        });
        // The menu text ends in a space and is matched as written.
        test::chooseFromContextMenu(list, QString::fromUtf8("Удалить "));
        return question;
    }

    /// Answers the box that tells a failed write of the list, once it opens, and keeps its text.
    void answerFailureBox()
    {
        // Polled from the event loop because the box opens inside the save, after the menu choice
        // has begun; true ends the polling.
        test::pollFromLoop([this] {
            kit::Window* box = kit::openModalWindow();
            // Only a visible box that is not released counts, and only a text starting with Не
            // удалось marks a failed write; other boxes are left alone.
            auto* text =
                box && box->isVisible() && !box->isReleased() ? box->find<kit::Label>("lblMess") : nullptr;
            if (!text || !text->text().startsWith(QString::fromUtf8("Не удалось")))
                return false;
            told.push_back(text->text().toStdString());
            if (QAbstractButton* ok = test::findButton(box, "Ok"))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->close();
            return true;
        });
    }

    std::vector<std::string> told; ///< the failed writes told, in order
    const QString kAdd = QString::fromUtf8("Добавить");
    const QString kChange = QString::fromUtf8("Изменить");
};

TEST_F(FormulaListEditing, AddChangeAndDeleteRewriteTheFileEachTime)
{
    test::Watchdog watchdog;
    // The middle entry keeps its blanks as read; entry 1 is selected at opening.
    ASSERT_TRUE(writeList("a\r\n  b  \r\nc"));
    withList([&](kit::ListBox* list) {
        ASSERT_EQ(test::entriesOf(*list), (Entries{"a", "  b  ", "c"}));
        EXPECT_EQ(list->value(), 1);

        answers.answer("  sin(x)+1 \t ");
        test::chooseFromContextMenu(list, kAdd);
        // The whole list is rewritten, so the untouched "  b  " goes out as b while the list and
        // AUSERF keep its blanks; the new entry lost its leading blanks and final space but kept
        // its tab.
        EXPECT_EQ(bytes(listFile()), "a\r\nb\r\nc\r\nsin(x)+1 \t");
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a", "  b  ", "c", "sin(x)+1 \t"}));
        EXPECT_EQ(state.AUSERF, (Entries{"a", "  b  ", "c", "sin(x)+1 \t"}));
        // The selection moves to the new last entry, 4.
        EXPECT_EQ(list->value(), 4);

        // The change acts on the selected entry, not on the one under the mouse.
        list->setValue(2);
        answers.answer(" x^3 ");
        // The extra argument puts the mouse on an entry other than the selected one.
        test::chooseFromContextMenu(list, kChange, 0);
        EXPECT_EQ(bytes(listFile()), "a\r\nx^3\r\nc\r\nsin(x)+1 \t");
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a", "x^3", "c", "sin(x)+1 \t"}));
        EXPECT_EQ(list->value(), 2);

        list->setValue(3);
        // The question names the selected entry, c.
        EXPECT_EQ(deleteAnswering(list, QString::fromUtf8("Да")), QString::fromUtf8("Удалить из списка c"));
        EXPECT_EQ(bytes(listFile()), "a\r\nx^3\r\nsin(x)+1 \t");
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a", "x^3", "sin(x)+1 \t"}));
        // After entry 3 is deleted the selection goes back to 1.
        EXPECT_EQ(list->value(), 1);
    });
    ASSERT_EQ(answers.requests().size(), 2u);
    for (const test::SeenFormulaDialog& seen : answers.requests()) {
        EXPECT_EQ(seen.label, QString::fromUtf8("Функция"));
        EXPECT_EQ(seen.size, QSize(495, 150));
        EXPECT_EQ(seen.ok, QString("Ok"));
        EXPECT_EQ(seen.cancel, QString::fromUtf8("Отмена"));
    }
    EXPECT_EQ(answers.requests()[0].caption, QString::fromUtf8("   Новая функция"));
    EXPECT_EQ(answers.requests()[0].initial, QString());
    // The change dialog shows the entry without its surrounding blanks.
    EXPECT_EQ(answers.requests()[1].caption, QString::fromUtf8("   Редактироввание функции"));
    EXPECT_EQ(answers.requests()[1].initial, QString("b"));
    // The next opening reads back what the last save wrote.
    EXPECT_EQ(nextOpening(), (Entries{"a", "x^3", "sin(x)+1 \t"}));
}

TEST_F(FormulaListEditing, CancelABlankAnswerAndNoChangeNothing)
{
    test::Watchdog watchdog;
    const QByteArray file("  a \r\nb ");
    ASSERT_TRUE(writeList(file));
    withList([&](kit::ListBox* list) {
        // nullopt answers the add dialog as cancelled.
        answers.answer(std::nullopt);
        test::chooseFromContextMenu(list, kAdd);
        // An answer of only blanks and line ends changes nothing.
        answers.answer(" \t\r\n ");
        test::chooseFromContextMenu(list, kChange);
        // The question shows the entry as it was read, blanks and all.
        EXPECT_EQ(deleteAnswering(list, QString::fromUtf8("Нет")), QString::fromUtf8("Удалить из списка a "));
        // The whole text lost its first two spaces and its last space when read, leaving "a " and
        // "b".
        EXPECT_EQ(test::entriesOf(*list), (Entries{"a ", "b"}));
        EXPECT_EQ(list->value(), 1);
    });
    // Two dialogs opened, for adding and for changing; the delete question is a message box and is
    // not counted here.
    EXPECT_EQ(answers.requests().size(), 2u);
    // Nothing was written: the file keeps its original blanks.
    EXPECT_EQ(listFile(), file);
    EXPECT_EQ(state.AUSERF, (Entries{"a ", "b"}));
}

TEST_F(FormulaListEditing, DeletingTheOnlyEntryLeavesAnEmptyFileAndOneEmptyEntryNextTime)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("x^2"));
    withList([&](kit::ListBox* list) {
        deleteAnswering(list, QString::fromUtf8("Да"));
        // With no entries left, the list shows none and selects 0.
        EXPECT_EQ(list->itemCount(), 0);
        EXPECT_EQ(list->value(), 0);
        EXPECT_TRUE(state.AUSERF.empty());
    });
    EXPECT_TRUE(QFileInfo(listFileName()).isFile());
    // No entries are saved as an empty file, which the next opening reads as one empty entry.
    EXPECT_EQ(listFile(), QByteArray());
    EXPECT_EQ(nextOpening(), Entries{""});
}

TEST_F(FormulaListEditing, ADoubleClickInTheEmptiedListInsertsTheEmptyText)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("x^2"));
    // The field starts as Q and insert mode 2 is set before the palette opens.
    fields.txtCalc1->setValue("Q");
    state.APARGRA.insertMode = 2;
    withList([&](kit::ListBox* list) {
        deleteAnswering(list, QString::fromUtf8("Да"));
        ASSERT_EQ(list->itemCount(), 0);
        // A single click, then a double click, at one point inside the now empty list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        EXPECT_EQ(kit::window(kPaletteWindowName), nullptr) << "the insertion closes the palette";
    });
    EXPECT_EQ(fields.txtCalc1->value(), QString(" Q"));
}

TEST_F(FormulaListEditing, OnAnEmptyListOnlyAddingDoesSomething)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("x^2"));
    withList([&](kit::ListBox* list) {
        deleteAnswering(list, QString::fromUtf8("Да"));
        ASSERT_EQ(list->itemCount(), 0);
        // A question or a dialog would hold these calls in its loop until the watchdog closed it.
        test::chooseFromContextMenu(list, QString::fromUtf8("Удалить "));
        test::chooseFromContextMenu(list, kChange);
        // Neither choice opened a dialog and the file stayed empty.
        EXPECT_TRUE(answers.requests().empty());
        EXPECT_EQ(listFile(), QByteArray());

        answers.answer("t");
        test::chooseFromContextMenu(list, kAdd);
        EXPECT_EQ(test::entriesOf(*list), Entries{"t"});
        // After adding, the single entry is selected.
        EXPECT_EQ(list->value(), 1);
    });
    EXPECT_EQ(listFile(), QByteArray("t"));
}

TEST_F(FormulaListEditing, AFailedWriteAfterADeletionIsToldAndTheListKeepsTheDeletion)
{
    test::Watchdog watchdog;
    ASSERT_TRUE(writeList("a\r\nb"));
    // Read-only for the owner, so every save fails with EACCES.
    ASSERT_TRUE(QFile::setPermissions(listFileName(), QFile::ReadOwner));
    withList([&](kit::ListBox* list) {
        list->setValue(2);
        // Awaited before the deletion, since the deletion blocks in the question and then in the
        // save's box.
        answerFailureBox();
        deleteAnswering(list, QString::fromUtf8("Да"));
        EXPECT_EQ(test::entriesOf(*list), Entries{"a"});
        EXPECT_EQ(state.AUSERF, Entries{"a"});
        EXPECT_EQ(list->value(), 1);
    });
    // Exactly one box, naming the file and the reason.
    EXPECT_EQ(told, std::vector<std::string>{"Не удалось сохранить файл " + state.FILEUSERF +
                                             ": отказано в доступе"});
    // The file still holds both entries.
    EXPECT_EQ(listFile(), QByteArray("a\r\nb"));
}

TEST_F(FormulaListEditing, AListNameThatIsAPipeIsToldAtTheSaveAndStaysAPipe)
{
    test::Watchdog watchdog;
    // A pipe under the list's name: the opening reads one empty entry and EINVAL.
    ASSERT_EQ(::mkfifo(qPrintable(listFileName()), 0600), 0);
    withList([&](kit::ListBox* list) {
        answers.answer("t");
        answerFailureBox();
        test::chooseFromContextMenu(list, kAdd);
        EXPECT_EQ(state.AUSERF, (Entries{"", "t"})) << "the list in memory keeps the change";
    });
    // The save gives the read's EINVAL in the system's own wording.
    EXPECT_EQ(told, std::vector<std::string>{"Не удалось сохранить файл " + state.FILEUSERF + ": " +
                                             os::errorText(EINVAL)});
    struct stat st {
    };
    ASSERT_EQ(::lstat(qPrintable(listFileName()), &st), 0);
    // The pipe was not replaced by a file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The error of a pipe read at one opening is that opening's: the next one reads a file and saves
// to it without a word.
TEST_F(FormulaListEditing, TheNextOpeningOverAFileForgetsThePipesError)
{
    test::Watchdog watchdog;
    ASSERT_EQ(::mkfifo(qPrintable(listFileName()), 0600), 0);
    // This opening over the pipe records EINVAL; the next one must not carry it over.
    EXPECT_EQ(nextOpening(), Entries{""});
    ASSERT_TRUE(QFile::remove(listFileName()));
    ASSERT_TRUE(writeList("a"));
    withList([&](kit::ListBox* list) {
        answers.answer("t");
        // Awaited all the same, so a box that did open would land in told.
        answerFailureBox();
        test::chooseFromContextMenu(list, kAdd);
    });
    EXPECT_EQ(told, std::vector<std::string>{});
    EXPECT_EQ(listFile(), QByteArray("a\r\nt"));
}

/// One edit through the menu and the dialog, then the file and the list of the next opening.
struct EditCase {
    const char* what;
    QByteArray file;
    // Makes the file read-only for the owner before the palette opens.
    bool readOnlyFile;
    // The menu item chosen, Добавить or Изменить.
    const char* item;
    std::string answer;
    Entries shown;
    QByteArray written;
    Entries nextOpening;
    int failure = 0; ///< the reason told of a failed write; 0 when it is written
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.what;
}

class FormulaListEdit : public FormulaListEditing, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(FormulaListEdit, WritesTheFileThatTheNextOpeningReads)
{
    test::Watchdog watchdog;
    const EditCase& c = GetParam();
    ASSERT_TRUE(writeList(c.file));
    if (c.readOnlyFile) {
        ASSERT_TRUE(QFile::setPermissions(listFileName(), QFile::ReadOwner));
    }
    withList([&](kit::ListBox* list) {
        answers.answer(c.answer);
        // The failure box is awaited only when a failure is expected.
        if (c.failure != 0)
            answerFailureBox();
        test::chooseFromContextMenu(list, QString::fromUtf8(c.item));
        EXPECT_EQ(test::entriesOf(*list), c.shown);
        EXPECT_EQ(state.AUSERF, c.shown) << "the list in memory keeps the change";
        // After adding, the new last entry is selected; after a change, entry 1, the one selected
        // at opening, which the change acted on.
        EXPECT_EQ(list->value(), std::string(c.item) == "Добавить" ? list->itemCount() : 1);
    });
    EXPECT_EQ(listFile(), c.written);
    EXPECT_EQ(told, c.failure == 0 ? std::vector<std::string>{}
                                   : std::vector<std::string>{"Не удалось сохранить файл " + state.FILEUSERF +
                                                              ": " + os::errorText(c.failure)});
    EXPECT_EQ(nextOpening(), c.nextOpening);
}

// An empty file reads as one empty entry, so adding t gives "" and t, saved as CR LF then t, which
// the next opening reads as just t because the leading line end is trimmed. Changing a to an
// unpaired quote makes the next opening join the rest into one entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormulaListEdit,
    ::testing::Values(EditCase{"adding to the list of an empty file writes CR LF and the formula",
                               "",
                               false,
                               "Добавить",
                               "t",
                               {"", "t"},
                               "\r\nt",
                               {"t"}},
                      EditCase{"a failed write shows the change now and the old list next time",
                               "a\r\nb",
                               true,
                               "Добавить",
                               "c",
                               {"a", "b", "c"},
                               "a\r\nb",
                               {"a", "b"},
                               EACCES},
                      EditCase{"an unpaired quote is stored and joins the next lines next time",
                               "a\r\nb",
                               false,
                               "Изменить",
                               "\"a",
                               {"\"a", "b"},
                               "\"a\r\nb",
                               {"\"a\r\nb"}},
                      EditCase{"a last entry blank after trimming is written with a final CR LF",
                               "a\r\n",
                               false,
                               "Изменить",
                               " x ",
                               {"x", ""},
                               "x\r\n",
                               {"x", ""}}),
    [](const auto& info) { return test::caseName(info.param.what); });

} // namespace
} // namespace curvix
