// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays a prompt as the radio will: the samples a package keeps (8000 Hz,
// 16-bit, one channel), read by the core, sent to the default audio output.
// Behind an interface so that the window runs, and is tested, where there is
// no audio device at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace parlo {

class PromptPlayer {
public:
    virtual ~PromptPlayer() = default;
    // False when there is no audio output to play on.
    virtual bool Available() const = 0;
    // Plays the samples, stopping what played before; `finished` is called
    // on the window's thread when they have played to the end (not after
    // Stop). False when the output refused them.
    virtual bool Play(std::vector<std::uint8_t> samples, std::function<void()> finished) = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
};

// The default audio output of Qt Multimedia.
std::unique_ptr<PromptPlayer> MakeAudioOutputPlayer(QObject* parent);

}  // namespace parlo
