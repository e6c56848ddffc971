// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/burn_check.h"

#include "audio/voice_package.h"
#include "base/file_io.h"
#include "i18n/text_numbers.h"
#include "radio/radio_constants.h"

namespace parlo::radio {
namespace {

// Decides whether a file's bytes may be burned and returns exactly the bytes to write.
// LoadBurnFile reads the file and hands its contents to PrepareBurnImage, which tests the package
// mark, parses the tables, has MissingParts look for gaps and then compares sizes. The first check
// that fails ends the run with a Problem, and LoadBurnFile adds the path to it.
Problem Damaged(std::string detail) {
    return Problem::Text(kTextPackageDamaged, {}, std::move(detail));
}

// What the tables of a package lack for burning: languages the reader did
// not take, or a name that cannot be read, said as it is.
std::string MissingParts(const PackageTables& tables) {
    if (tables.storedLanguageCount > kMaxLanguages)
        return std::to_string(tables.storedLanguageCount) + " languages";
    for (std::size_t k = 0; k < tables.languages.size(); ++k) {
        const PackageLanguageEntry& language = tables.languages[k];
        // Numbered from one for the reader: k = 0 is reported as "language 1".
        const std::string which = "language " + std::to_string(k + 1);
        switch (language.nameFault) {
            case NameFault::kEntryOutside:
                return "the name entry of " + which + " lies outside the file";
            case NameFault::kOddLength:
                return "the name of " + which + " has an odd length of " +
                       std::to_string(language.nameLength) + " bytes";
            case NameFault::kOutside:
                return "the name of " + which + " lies outside the file";
            case NameFault::kNone:
                break;
        }
    }
    return {};
}

}  // namespace

Outcome<std::vector<std::uint8_t>> PrepareBurnImage(std::vector<std::uint8_t> fileBytes) {
    if (!IsVoicePackage(fileBytes)) return Problem::Text(kTextNotPackage);
    const Outcome<PackageTables> tables = ParseVoicePackage(fileBytes);
    if (!tables) return Damaged(tables.problem().detail);
    if (std::string missing = MissingParts(*tables); !missing.empty())
        return Damaged(std::move(missing));
    const std::size_t end = PackageExtent(*tables);
    // Tested before the trimming below, which relies on the described end lying inside the file.
    if (end > fileBytes.size()) return Damaged("the package ends after the file");
    if (end > kWritableSize) return Problem::Text(kTextPackageTooLarge);
    // Here end <= kWritableSize < size, so resize only ever shrinks: a 921600-byte image whose
    // package ends at 300000 becomes 300000 bytes. A file that fits keeps its bytes behind the
    // end.
    if (fileBytes.size() > kWritableSize) fileBytes.resize(end);
    return fileBytes;
}

Outcome<std::vector<std::uint8_t>> LoadBurnFile(const std::filesystem::path& file) {
    const std::string path = file.string();
    Outcome<InputFile> in = InputFile::Open(file);
    if (!in) return Problem::Text(kTextReadFailed, path, in.problem().detail);
    // Nothing longer than a flash image can be burned; such a file is not read.
    if (in->size() > package::kFlashImageSize) return Problem::Text(kTextPackageTooLarge, path);
    // The size check above bounds this read to one flash image, so the cast loses nothing.
    auto bytes = in->ReadAt(0, static_cast<std::size_t>(in->size()));
    if (!bytes) return Problem::Text(kTextReadFailed, path, bytes.problem().detail);
    Outcome<std::vector<std::uint8_t>> burn = PrepareBurnImage(std::move(*bytes));
    if (burn) return burn;
    // PrepareBurnImage knows no path, so a copy of its problem gets one, with text and detail
    // kept.
    Problem problem = burn.problem();
    problem.subject = path;
    return problem;
}

}  // namespace parlo::radio
