// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "base/byte_order.h"
#include "support/test_support.h"

namespace parlo {
namespace {

// The system's reason a file operation gave, or "" when it did not fail.
template <class T>
std::string ReasonOf(const Outcome<T>& outcome) {
    return outcome ? std::string() : outcome.problem().detail;
}
// Here a value means failure, the reverse of Outcome, where a true result means success; both
// overloads give "" on success so that the checks read alike.
std::string ReasonOf(const std::optional<Problem>& problem) {
    return problem ? problem->detail : std::string();
}

TEST(FileIo, AtomicWriteReplacesOrKeepsTheTarget) {
    test::TempDir dir;
    const auto target = dir / "out.bin";
    test::WriteFile(target, "old");
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ASSERT_EQ(ReasonOf(WriteFileAtomically(target, bytes)), "");
    EXPECT_EQ(ReadWholeFile(target, 100).value_or({}), bytes);

    EXPECT_EQ(ReasonOf(WriteFileAtomically(dir / "no-such-folder" / "x.bin", bytes)),
              std::strerror(ENOENT));
    // Nothing but the target is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // The count is taken after both writes, so it also shows that the failed one left no temporary
    // file here.
    EXPECT_EQ(entries, 1);
}

TEST(FileIo, ReadRefusesMissingOversizedAndFolders) {
    test::TempDir dir;
    test::WriteFile(dir / "big", std::string(10, 'x'));
    EXPECT_EQ(ReasonOf(ReadWholeFile(dir / "missing", 100)), std::strerror(ENOENT));
    // The limit is inclusive: the 10-byte file is refused at 9 and read whole at 10.
    EXPECT_EQ(ReasonOf(ReadWholeFile(dir / "big", 9)), "larger than 9 bytes");
    EXPECT_EQ(ReadWholeFile(dir / "big", 10).value_or({}).size(), 10u);
    EXPECT_EQ(ReasonOf(ReadWholeFile(dir.path(), 100)), kNotRegularFile);
}

// Names in a folder, sorted.
std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so comparisons with a fixed list
    // need the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// A FIFO with no writer (or, for a log, no reader) would block an ordinary
// open for ever; a folder, a device and a socket are no files either. Each
// is refused at once, for reading and for appending to a log.
TEST(FileIo, ReadsAndLogsRefuseWhatIsNotARegularFile) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    // sun_path is a fixed array and strcpy also copies the terminating zero, so the length must be
    // strictly below its size.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the folder; nothing has to listen on it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const std::filesystem::path& path :
         {dir / "fifo", dir / "folder", dir / "socket", std::filesystem::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(ReasonOf(ReadWholeFile(path, 100)), kNotRegularFile);
        EXPECT_EQ(ReasonOf(InputFile::Open(path)), kNotRegularFile);
        EXPECT_EQ(ReasonOf(OpenForAppend(path)), kNotRegularFile);
    }
    ::close(sock);
    // A FIFO someone reads from is no log either.
    FdHandle reader(::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.IsOpen());
    // With a reader present even a non-blocking open for writing would succeed, so the refusal has
    // to come from the file's type and not from a failed open.
    EXPECT_EQ(ReasonOf(OpenForAppend(dir / "fifo")), kNotRegularFile);
    // A log is made when missing and appended to.
    for (const char* line : {"one\n", "two\n"}) {
        // Each round opens the log anew and closes it at the end, so the second line survives next
        // to the first only if the open appends and does not truncate.
        Outcome<FdHandle> log = OpenForAppend(dir / "log.txt");
        ASSERT_TRUE(log) << ReasonOf(log);
        ASSERT_EQ(::write(log->Get(), line, 4), 4);
    }
    EXPECT_EQ(test::ReadFile(dir / "log.txt"), "one\ntwo\n");

    // A link to a file is followed by Open, refused by OpenAt.
    test::WriteFile(dir / "file", "abc");
    std::filesystem::create_symlink(dir / "file", dir / "link");
    auto opened = InputFile::Open(dir / "link");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size(), 3u);
    // An O_PATH descriptor cannot read the folder, but it is enough as the starting point for
    // names looked up relative to it.
    FdHandle dirFd(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
    EXPECT_TRUE(InputFile::OpenAt(dirFd.Get(), "file"));
    // ELOOP is what Linux reports when a no-follow open meets a symbolic link as the last part of
    // the name.
    EXPECT_EQ(ReasonOf(InputFile::OpenAt(dirFd.Get(), "link")), std::strerror(ELOOP));
}

// The reason is the real one, not a stale errno ("Inappropriate ioctl for
// device" came from an earlier terminal check).
TEST(FileIo, WriteToAFolderSaysItIsAFolderAndLeavesNothing) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "out");
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // Appending "" yields "out/", a path with an empty file name, which must give the same reason
    // as "out".
    for (const std::filesystem::path& target : {dir / "out", dir / "out" / ""}) {
        SCOPED_TRACE(target.string());
        // Planted anew each round, because the previous call may have changed errno.
        errno = ENOTTY;
        EXPECT_EQ(ReasonOf(WriteFileAtomically(target, bytes)), std::strerror(EISDIR));
    }
    // A temporary file could have been left beside the folder or inside it, so both places are
    // checked.
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"out"});
    EXPECT_TRUE(Entries(dir / "out").empty());
}

TEST(FileIo, SameFileIsFoundThroughLinks) {
    test::TempDir dir;
    test::WriteFile(dir / "a", "x");
    // Same content as "a" but a separate file, so a comparison by content would wrongly match it.
    test::WriteFile(dir / "b", "x");
    std::filesystem::create_symlink(dir / "a", dir / "soft");
    std::filesystem::create_hard_link(dir / "a", dir / "hard");
    // The folder must exist for "sub/../a" to resolve, since the system looks up "sub" before
    // going back up.
    std::filesystem::create_directory(dir / "sub");
    struct Case {
        std::filesystem::path other;
        bool same;
    } cases[] = {
        {dir / "a", true},    {dir / "soft", true},
        {dir / "hard", true}, {dir / "sub" / ".." / "a", true},
        {dir / "b", false},   {dir / "missing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.string());
        EXPECT_EQ(IsSameFile(dir / "a", c.other), c.same);
    }
    const std::vector<std::filesystem::path> inputs = {dir / "b", dir / "hard"};
    // The answer is the matching entry of the list, not the path asked about: "soft" leads to "a",
    // which shares its inode with "hard", while "b" is passed over.
    EXPECT_EQ(FindSameFile(dir / "soft", inputs), dir / "hard");
    EXPECT_FALSE(FindSameFile(dir / "missing", inputs));
}

TEST(PendingFile, StaysInvisibleUntilCommitted) {
    test::TempDir dir;
    FdHandle dirFd(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    {
        auto pending = PendingFile::Create(dirFd.Get());
        ASSERT_TRUE(pending);
        EXPECT_TRUE(pending->IsUnnamed());  // the usual Linux file systems can
        ASSERT_EQ(ReasonOf(pending->Write(bytes)), "");
        // The bytes are already written here, yet the folder shows no entry, because the file has
        // no name before Commit.
        EXPECT_TRUE(Entries(dir.path()).empty());
    }
    EXPECT_TRUE(Entries(dir.path()).empty());  // dropped: nothing left

    test::WriteFile(dir / "taken", "old");
    auto second = PendingFile::Create(dirFd.Get());
    ASSERT_TRUE(second);
    ASSERT_EQ(ReasonOf(second->Write(bytes)), "");
    // A refused commit does not use up the pending file: the same object, with its bytes, is
    // committed two lines below with replacing allowed.
    EXPECT_EQ(ReasonOf(second->Commit("taken", false)), std::strerror(EEXIST));
    EXPECT_EQ(test::ReadFile(dir / "taken"), "old");
    ASSERT_EQ(ReasonOf(second->Commit("taken", true)), "");
    EXPECT_EQ(test::ReadFile(dir / "taken"), "new");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"taken"});
}

// A process killed half-way through writing a file leaves nothing visible.
TEST(PendingFile, AKillBeforeTheCommitLeavesNothing) {
    test::TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FdHandle dirFd(::open(dir.path().c_str(), O_PATH | O_DIRECTORY));
        auto pending = PendingFile::Create(dirFd.Get());
        const std::vector<std::uint8_t> half(100000, 7);
        // Write returns a problem on failure, so a true value means it went wrong. The child
        // leaves through _exit, which skips destructors and so keeps it from removing the folder
        // it shares with the parent.
        if (!pending || pending->Write(half)) ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Fails if the child exited with 1 because its setup went wrong, so an empty folder cannot
    // pass for the wrong reason. SIGKILL cannot be caught and no destructor runs, so any cleanup
    // is left to the kernel.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(Entries(dir.path()).empty());
}

TEST(ByteOrder, ReadsAndWritesLittleEndianWithinBounds) {
    std::vector<std::uint8_t> b;
    // Writing at offset 2 of an empty vector grows it to 6 bytes; the next call then fills bytes 0
    // and 1, with 0xA55A stored as 5A A5.
    PutU32LE(b, 2, 0x11223344);
    PutU16LE(b, 0, 0xA55A);
    EXPECT_EQ(b, (std::vector<std::uint8_t>{0x5A, 0xA5, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(GetU32LE(b, 2), 0x11223344u);
    EXPECT_EQ(GetU16LE(b, 4), 0x1122u);
    // Four bytes from offset 3 would need index 6, one past the last index, 5.
    EXPECT_FALSE(GetU32LE(b, 3));
    // SIZE_MAX + 2 wraps round to 1, so a bounds check that adds the width to the offset would let
    // this through.
    EXPECT_FALSE(GetU16LE(b, SIZE_MAX));
}

}  // namespace
}  // namespace parlo
