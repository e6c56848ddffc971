// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of files written into one folder tree as a whole: the prompt files of
// a read-back or an extract, the files of a prepare run.
//
// Every folder and file below the root is reached relative to the root's
// descriptor, without following symbolic links, so nothing can land outside
// the tree; a link inside it stops the batch and is named. Files that already
// hold different bytes are only replaced when the caller says so. Each file is
// written unnamed first and all are named at the end; when anything fails,
// what the batch created is removed again, and what could not be removed (or
// was already replaced) is listed.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace parlo {

class OutputBatch {
public:
    // `root` is the folder the files go into; it is created (with its
    // missing parents) when the batch is committed. Links in `root` itself
    // are followed: the user named it.
    // A root given with a trailing separator ("out/") is the same folder.
    explicit OutputBatch(std::filesystem::path root) : m_root(std::move(root)) {
        while (!m_root.has_filename() && m_root.has_relative_path()) m_root = m_root.parent_path();
    }

    // A file below the root; `relative` is made of plain names only. A path
    // added again replaces the bytes given before.
    void Add(const std::filesystem::path& relative, std::vector<std::uint8_t> bytes);
    // A folder below the root that is made even when no file goes into it.
    void AddFolder(const std::filesystem::path& relative);
    // A file the batch must never write over (an input of the same job).
    void Protect(const std::filesystem::path& input) { m_protected.push_back(input); }

    const std::filesystem::path& Root() const { return m_root; }
    // The files the batch writes, relative to the root, in the order added.
    std::vector<std::filesystem::path> Files() const;

    enum class Failure {
        kNone,
        kIo,             // a file or folder could not be read, made or written
        kLink,           // a symbolic link stands where a file or folder goes
        kInTheWay,       // existing files differ and replacing was not allowed
        kOutputIsInput,  // a file to write is one of the protected inputs
    };
    struct Result {
        Failure failure = Failure::kNone;
        std::filesystem::path path;                   // the file or folder concerned
        std::string reason;                           // the system's reason (kIo)
        std::vector<std::filesystem::path> inTheWay;  // files that differ
        // After a failure: files and folders this batch created or replaced
        // that are still there.
        std::vector<std::filesystem::path> leftBehind;
        int written = 0;  // files written (files already holding the bytes are not)

        bool ok() const { return failure == Failure::kNone; }
    };

    // Looks at what stands at each target without changing anything: links,
    // protected inputs and files that differ (listed in inTheWay; the result
    // fails with kInTheWay when there are any).
    Result Survey() const;
    // Writes every file whose target does not already hold its bytes.
    // Without `replace`, differing files stop the batch before anything is
    // written. On failure whatever this call created is removed again.
    Result Commit(bool replace);

private:
    struct Entry {
        std::filesystem::path relative;
        std::vector<std::uint8_t> bytes;
        bool folder = false;  // a folder to make, not a file
    };
    class Run;

    std::filesystem::path m_root;
    std::vector<Entry> m_entries;
    // Where each file's entry is in m_entries, so that a file added again is
    // found without comparing it with every entry before it.
    std::map<std::filesystem::path, std::size_t> m_fileIndex;
    std::vector<std::filesystem::path> m_protected;
};

}  // namespace parlo
