// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a core operation reports when it cannot go on: the language text that
// the front end shows, and the file or name that stands in front of it. The
// core never shows anything itself; the window puts the formatted text into a
// message box, the command line prints it.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace parlo {

// Texts built into the program rather than taken from the language file.
inline constexpr const char* kTextNotStandardWav = "Not standard wave file";
inline constexpr const char* kTextNoDataVersion = "语音数据结构版本不能为空";

// A language text whose "%s" is filled with `argument`: a note said after a
// problem's own text on a line of its own (a block or chunk number), or a
// part of a description the problem's text takes in ("16000 Hz").
struct ProblemNote {
    int textNumber = 0;
    std::string argument;
    bool operator==(const ProblemNote&) const = default;
};

// A problem returned must be looked at: shown, passed on, or kept.
struct [[nodiscard]] Problem {
    int textNumber = 0;              // language text number; 0 when fixedText says it
    std::string fixedText;           // one of the built-in texts above
    std::string subject;             // file path or name shown in front of the text
    std::string detail;              // the system's reason or the place, may be empty
    bool errorIcon = true;           // the window shows the error icon with it
    std::vector<ProblemNote> notes;  // what else the user should know, in order
    // Filled in, joined with ", ", into the text's "%s" (a prompt file's
    // format: "16000 Hz", "16-bit", "mono").
    std::vector<ProblemNote> parts;

    static Problem Text(int number, std::string subjectText = {}, std::string detailText = {}) {
        return Problem{number, {}, std::move(subjectText), std::move(detailText)};
    }
    static Problem Fixed(const char* text, std::string subjectText = {}) {
        return Problem{0, text, std::move(subjectText), {}};
    }
    // Only the system's reason ("Permission denied"), from a layer that
    // knows no texts; its caller passes the reason on as the detail of a
    // problem of its own.
    static Problem Reason(std::string reason) { return Problem{0, {}, {}, std::move(reason)}; }
    bool operator==(const Problem&) const = default;
};

// Looks up a language text by number (the front end passes GetLangString).
using TextLookup = std::function<std::string(int)>;

// The parts filled in and joined with ", ".
std::string DescribeParts(const std::vector<ProblemNote>& parts, const TextLookup& lookup);

// The text shown to the user: the subject directly followed by the text when
// the text starts with a colon (the language texts written to follow a path
// do), else the subject, ": " and the text; then the detail in brackets; then
// each note on a line of its own.
std::string DescribeProblem(const Problem& problem, const TextLookup& lookup);

// A value or the problem that prevented it; never dropped unseen.
template <class T>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : m_value(std::move(value)) {}              // NOLINT: implicit by design
    Outcome(Problem problem) : m_problem(std::move(problem)) {}  // NOLINT

    explicit operator bool() const { return m_value.has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    const Problem& problem() const { return m_problem; }
    // The value, or `fallback` where there is none.
    T value_or(T fallback) const& { return m_value ? *m_value : std::move(fallback); }
    T value_or(T fallback) && { return m_value ? std::move(*m_value) : std::move(fallback); }

private:
    std::optional<T> m_value;
    Problem m_problem;
};

}  // namespace parlo
