// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/codec_libraries.h"

#include <dlfcn.h>

namespace parlo {
namespace {

// Opens a library by its run-time name; empty when it opened, else why not.
std::string OpenLibrary(const char* soname, void*& handle) {
    handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) return {};
    const char* why = ::dlerror();
    return why != nullptr ? why : soname;
}

// Finds one function; false (and `problem` says which) when it is missing.
template <typename Function>
bool Find(void* handle, const char* name, Function& function, std::string& problem) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr && problem.empty()) problem = std::string(name) + " not found";
    return function != nullptr;
}

CodecLoad Load() {
    static CodecLibraries libraries;
    CodecLoad load;
    void* sndfile = nullptr;
    void* soxr = nullptr;
    load.problem = OpenLibrary(PARLO_SNDFILE_SONAME, sndfile);
    if (load.problem.empty()) load.problem = OpenLibrary(PARLO_SOXR_SONAME, soxr);
    if (!load.problem.empty()) return load;
    CodecLibraries& l = libraries;
    const bool found = Find(sndfile, "sf_open_fd", l.openFd, load.problem) &&
                       Find(sndfile, "sf_readf_float", l.readFrames, load.problem) &&
                       Find(sndfile, "sf_error", l.error, load.problem) &&
                       Find(sndfile, "sf_strerror", l.errorText, load.problem) &&
                       Find(sndfile, "sf_close", l.close, load.problem) &&
                       Find(soxr, "soxr_quality_spec", l.qualitySpec, load.problem) &&
                       Find(soxr, "soxr_create", l.createResampler, load.problem) &&
                       Find(soxr, "soxr_process", l.resample, load.problem) &&
                       Find(soxr, "soxr_delete", l.deleteResampler, load.problem);
    // The libraries stay loaded for the rest of the program.
    if (found) load.libraries = &libraries;
    return load;
}

}  // namespace

const CodecLoad& LoadCodecLibraries() {
    static const CodecLoad load = Load();
    return load;
}

}  // namespace parlo
