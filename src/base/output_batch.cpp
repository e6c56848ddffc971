// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "base/file_io.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// What stands at a file's target. Commit writes only for kMissing and kDiffers; kSame needs no
// work, and the last three stop the batch.
enum class TargetState { kMissing, kSame, kDiffers, kLink, kProtected, kError };

// True for a single path component that stays inside its folder. In "a/../b" the ".." is refused,
// and so is the leading "/" of an absolute path.
bool IsPlainName(const fs::path& name) {
    const std::string s = name.string();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos;
}

}  // namespace

// One Survey or Commit: the folders opened on the way, what was created, and
// the way back when something fails.
class OutputBatch::Run {
public:
    Run(const OutputBatch& batch, bool create) : m_batch(batch), m_create(create) {
        // Inputs are kept by device and inode, so one is recognised under another hard link or
        // when it was given through a symbolic link. An input that cannot be examined is left out.
        for (const fs::path& input : batch.m_protected) {
            struct stat st {};
            if (::stat(input.c_str(), &st) == 0) m_protected.push_back({st.st_dev, st.st_ino});
        }
    }

    // False with the result set when the root cannot be had; true with no
    // descriptor when it is missing and not to be created.
    bool OpenRoot(Result& result) {
        const fs::path& root = m_batch.m_root;
        // Runs before the open, which would otherwise fail on a root that is still to be made.
        if (m_create && !MakeRoot(root, result)) return false;
        m_rootFd.Reset(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        // m_rootFd held nothing before, so Reset closed nothing and errno is still that of open. A
        // Survey of a missing root succeeds without a descriptor, and FolderFd then answers -1.
        if (m_rootFd.IsOpen() || (!m_create && errno == ENOENT)) return true;
        return Fail(result, Failure::kIo, root, std::strerror(errno));
    }

    // The descriptor of a folder below the root; -1 when it does not exist
    // (and is not to be made), -2 with the result set on failure.
    int FolderFd(const fs::path& relativeDir, Result& result) {
        if (!m_rootFd.IsOpen()) return -1;
        int fd = m_rootFd.Get();
        fs::path walked;
        // Walks down one component at a time: "a/b" opens "a" below the root, then "b" below "a".
        // An empty path, as for a file directly in the root, skips the loop and gives the root's
        // own descriptor.
        for (const fs::path& part : relativeDir) {
            walked /= part;
            // A folder is opened once per run and stays owned by m_folders. Callers and the Made
            // records hold plain numbers that are valid only as long as this Run lives.
            auto known = m_folders.find(walked);
            if (known != m_folders.end()) {
                fd = known->second.Get();
                continue;
            }
            const int next = OpenFolder(fd, part, walked, result);
            if (next < 0) return next;
            fd = next;
        }
        return fd;
    }

    // The order of the checks decides the answer: a link is reported before anything else, and a
    // protected input is refused even when it already holds the very bytes to be written.
    TargetState Classify(int dirFd, const std::string& name, const std::vector<std::uint8_t>& bytes,
                         std::string& reason) const {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) return TargetState::kMissing;
            reason = std::strerror(errno);
            return TargetState::kError;
        }
        if (S_ISLNK(st.st_mode)) return TargetState::kLink;
        for (const FileId& id : m_protected) {
            if (id.dev == st.st_dev && id.ino == st.st_ino) return TargetState::kProtected;
        }
        // Comparing sizes first saves reading files that cannot match. A folder or other
        // non-regular entry counts as different and is never opened.
        if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != bytes.size())
            return TargetState::kDiffers;
        Outcome<InputFile> in = InputFile::OpenAt(dirFd, name);
        if (!in) {
            reason = in.problem().detail;
            return TargetState::kError;
        }
        auto held = in->ReadAt(0, bytes.size());
        if (!held) {
            reason = held.problem().detail;
            return TargetState::kError;
        }
        // A file that shrank after the size check gives a shorter vector and so counts as
        // different.
        return *held == bytes ? TargetState::kSame : TargetState::kDiffers;
    }

    void RecordFile(int dirFd, const std::string& name, const fs::path& shown, bool replaced) {
        // A replaced file gets its own kind because its old bytes are gone and Undo has nothing to
        // restore.
        m_created.push_back({dirFd, name, shown, replaced ? Kind::kReplaced : Kind::kFile});
    }

    // Removes what this run made, newest first; lists what stays.
    void Undo(Result& result) {
        // Going backwards empties a folder of this run's entries before the folder itself is
        // tried. Only empty folders can be removed, so one that has gained other content stays and
        // is listed.
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
            bool removed = false;
            switch (it->kind) {
                case Kind::kFile:
                    removed = ::unlinkat(it->dirFd, it->name.c_str(), 0) == 0;
                    break;
                case Kind::kFolder:
                    removed = ::unlinkat(it->dirFd, it->name.c_str(), AT_REMOVEDIR) == 0;
                    break;
                case Kind::kRootFolder:
                    // Root folders were made by path, before any descriptor for them existed, so
                    // they are removed by path too.
                    removed = ::rmdir(it->shown.c_str()) == 0;
                    break;
                // Leaves `removed` false on purpose, which puts the replaced file on the
                // leftBehind list.
                case Kind::kReplaced:
                    break;
            }
            if (!removed) result.leftBehind.push_back(it->shown);
        }
        m_created.clear();
    }

    // The constant false lets a bool function fail with `return Fail(...)`; callers that return
    // something else ignore it.
    bool Fail(Result& result, Failure failure, const fs::path& path, std::string reason = {}) {
        result.failure = failure;
        result.path = path;
        result.reason = std::move(reason);
        return false;
    }

private:
    enum class Kind { kFile, kFolder, kRootFolder, kReplaced };
    struct FileId {
        dev_t dev;
        ino_t ino;
    };
    struct Made {
        // Borrowed from m_rootFd or m_folders, never closed through this record.
        int dirFd;
        std::string name;
        fs::path shown;
        Kind kind;
    };

    // The root and its missing parents, made the ordinary way.
    bool MakeRoot(const fs::path& root, Result& result) {
        std::vector<fs::path> missing;
        struct stat st {};
        // Climbs from the root to the nearest parent that exists. For "out/a/b" with only "out"
        // there, it collects "out/a/b" and then "out/a". An error other than ENOENT ends the climb
        // as well.
        for (fs::path p = root; !p.empty() && ::stat(p.c_str(), &st) != 0 && errno == ENOENT;
             p = p.parent_path()) {
            missing.push_back(p);
            // The top folder is its own parent, so without this the climb might never end.
            if (p == p.parent_path()) break;
        }
        // Collected deepest first, so the reverse order makes a parent before its child.
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0755) != 0)
                return Fail(result, Failure::kIo, *it, std::strerror(errno));
            // Recorded right after it is made, so if a later mkdir fails, Undo still removes this
            // one.
            m_created.push_back({AT_FDCWD, {}, *it, Kind::kRootFolder});
        }
        return true;
    }

    // Opens, or when creating makes, one folder below parentFd, with the same -1 and -2 as
    // FolderFd. Only a folder that was opened goes into m_folders.
    int OpenFolder(int parentFd, const fs::path& part, const fs::path& walked, Result& result) {
        const fs::path shown = m_batch.m_root / walked;
        if (!IsPlainName(part)) {
            Fail(result, Failure::kIo, shown, std::strerror(EINVAL));
            return -2;
        }
        const std::string name = part.string();
        FdHandle fd(
            ::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.IsOpen() && errno == ENOENT) {
            if (!m_create) return -1;
            if (::mkdirat(parentFd, name.c_str(), 0755) != 0) {
                Fail(result, Failure::kIo, shown, std::strerror(errno));
                return -2;
            }
            // Recorded before the folder is reopened, so it is undone even if that open fails. The
            // reopening uses the same flags and so still refuses a link put there in the meantime.
            m_created.push_back({parentFd, name, shown, Kind::kFolder});
            fd.Reset(
                ::openat(parentFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!fd.IsOpen()) {
            // Saved because the fstatat below may change errno. That call looks at the entry
            // itself, so a link can be told apart from, say, an ordinary file in the folder's
            // place.
            const int err = errno;
            struct stat st {};
            const bool link = ::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(st.st_mode);
            if (link)
                Fail(result, Failure::kLink, shown);
            else
                Fail(result, Failure::kIo, shown, std::strerror(err));
            return -2;
        }
        // Read before the move, which leaves `fd` empty. The number itself does not change when
        // the map takes ownership.
        const int raw = fd.Get();
        m_folders.emplace(walked, std::move(fd));
        return raw;
    }

    const OutputBatch& m_batch;
    bool m_create;
    std::vector<FileId> m_protected;
    FdHandle m_rootFd;
    std::map<fs::path, FdHandle> m_folders;  // by path below the root
    std::vector<Made> m_created;
};

std::vector<fs::path> OutputBatch::Files() const {
    std::vector<fs::path> files;
    for (const Entry& e : m_entries)
        if (!e.folder) files.push_back(e.relative);
    return files;
}

void OutputBatch::Add(const fs::path& relative, std::vector<std::uint8_t> bytes) {
    // The index stored is the one the push_back below will fill. Adding "a", "b" and "a" again
    // finds index 0 the third time, so the bytes change but the order does not. Entries are never
    // removed, so stored indexes stay right.
    const auto [at, added] = m_fileIndex.try_emplace(relative, m_entries.size());
    if (!added) {
        m_entries[at->second].bytes = std::move(bytes);
        return;
    }
    m_entries.push_back({relative, std::move(bytes), false});
}

void OutputBatch::AddFolder(const fs::path& relative) {
    // Not put in m_fileIndex, so a folder may be listed twice; the second time it is simply found
    // already there.
    m_entries.push_back({relative, {}, true});
}

OutputBatch::Result OutputBatch::Survey() const {
    Result result;
    Run run(*this, false);
    if (!run.OpenRoot(result)) return result;
    for (const Entry& e : m_entries) {
        const fs::path target = m_root / e.relative;
        // For a folder entry the whole path is walked, for a file only the folder that holds it.
        const int dirFd = run.FolderFd(e.folder ? e.relative : e.relative.parent_path(), result);
        if (dirFd == -2) return result;
        // A missing folder means nothing can stand in the file's way, and a folder entry has no
        // content to compare.
        if (dirFd == -1 || e.folder) continue;
        if (!IsPlainName(e.relative.filename())) {
            run.Fail(result, Failure::kIo, target, std::strerror(EINVAL));
            return result;
        }
        std::string reason;
        switch (run.Classify(dirFd, e.relative.filename().string(), e.bytes, reason)) {
            case TargetState::kMissing:
            case TargetState::kSame:
                break;
            case TargetState::kDiffers:
                // Differing files are gathered and the loop goes on, so the caller gets the full
                // list; the other problems end the survey at once.
                result.inTheWay.push_back(target);
                break;
            case TargetState::kLink:
                run.Fail(result, Failure::kLink, target);
                return result;
            case TargetState::kProtected:
                run.Fail(result, Failure::kOutputIsInput, target);
                return result;
            case TargetState::kError:
                run.Fail(result, Failure::kIo, target, reason);
                return result;
        }
    }
    // Reported only after the loop, so a link, a protected input or an I/O error takes precedence.
    // The path is the root, since the files themselves are in inTheWay.
    if (!result.inTheWay.empty()) run.Fail(result, Failure::kInTheWay, m_root);
    return result;
}

OutputBatch::Result OutputBatch::Commit(bool replace) {
    struct Planned {
        // Points into m_entries, which must not change while the commit runs.
        const Entry* entry;
        int dirFd;
        bool replaces;
        std::optional<PendingFile> file;
    };
    Result result;
    Run run(*this, true);
    // Declared after `run`, so pending files are dropped while the folder descriptors they use are
    // still open.
    std::vector<Planned> planned;
    auto failed = [&]() {
        planned.clear();  // drops the unnamed files first
        run.Undo(result);
        return result;
    };
    // Goes through failed() because some of the root's parents may already have been made.
    if (!run.OpenRoot(result)) return failed();
    for (const Entry& e : m_entries) {
        const fs::path target = m_root / e.relative;
        const int dirFd = run.FolderFd(e.folder ? e.relative : e.relative.parent_path(), result);
        if (dirFd < 0) return failed();
        if (e.folder) continue;
        if (!IsPlainName(e.relative.filename())) {
            run.Fail(result, Failure::kIo, target, std::strerror(EINVAL));
            return failed();
        }
        std::string reason;
        switch (run.Classify(dirFd, e.relative.filename().string(), e.bytes, reason)) {
            case TargetState::kMissing:
                planned.push_back({&e, dirFd, false, {}});
                break;
            case TargetState::kSame:
                break;
            case TargetState::kDiffers:
                // Without `replace` the file is still planned, but the check after the loop stops
                // the batch before any pending file is created. Folders made on the way are
                // removed again.
                if (!replace) result.inTheWay.push_back(target);
                planned.push_back({&e, dirFd, true, {}});
                break;
            case TargetState::kLink:
                run.Fail(result, Failure::kLink, target);
                return failed();
            case TargetState::kProtected:
                run.Fail(result, Failure::kOutputIsInput, target);
                return failed();
            case TargetState::kError:
                run.Fail(result, Failure::kIo, target, reason);
                return failed();
        }
    }
    if (!result.inTheWay.empty()) {
        run.Fail(result, Failure::kInTheWay, m_root);
        return failed();
    }
    // Every file is written in full before any of them gets its name.
    for (Planned& p : planned) {
        // Running out of space shows up in this pass, while no target has been touched yet.
        Outcome<PendingFile> made = PendingFile::Create(p.dirFd);
        std::optional<Problem> problem;
        if (made)
            problem = p.file.emplace(std::move(*made)).Write(p.entry->bytes);
        else
            problem = made.problem();
        if (problem) {
            run.Fail(result, Failure::kIo, m_root / p.entry->relative, problem->detail);
            return failed();
        }
    }
    for (Planned& p : planned) {
        const std::string name = p.entry->relative.filename().string();
        // A target classed as missing is committed without replacing, so a file that has appeared
        // there since makes the batch fail and is not overwritten.
        if (auto problem = p.file->Commit(name, p.replaces)) {
            run.Fail(result, Failure::kIo, m_root / p.entry->relative, problem->detail);
            return failed();
        }
        // Recorded only once the name is in place, so Undo never removes an entry that this run
        // did not put there.
        run.RecordFile(p.dirFd, name, m_root / p.entry->relative, p.replaces);
        ++result.written;
    }
    return result;
}

}  // namespace parlo
