// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prompt_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QPointer>

#include "project/prompt_header.h"

namespace parlo {
namespace {

// Play hands its bytes to the output in this format without converting them, so they must already
// be such samples: two bytes each, 16,000 for a second.
QAudioFormat PromptFormat() {
    QAudioFormat format;
    format.setSampleRate(static_cast<int>(kPromptSampleRate));
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

class AudioOutputPlayer final : public PromptPlayer {
public:
    // The parent owns the sink and the buffer, not this player, and has to outlive it.
    explicit AudioOutputPlayer(QObject* parent) : m_parent(parent) {}
    ~AudioOutputPlayer() override { Stop(); }

    bool Available() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

    bool Play(std::vector<std::uint8_t> samples, std::function<void()> finished) override {
        Stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(PromptFormat())) return false;
        m_buffer = new QBuffer(m_parent);
        // setData copies the bytes, so playing goes on after the vector is gone.
        m_buffer->setData(reinterpret_cast<const char*>(samples.data()),
                          static_cast<qsizetype>(samples.size()));
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = new QAudioSink(device, PromptFormat(), m_parent);
        QPointer<QAudioSink> sink = m_sink;
        // A late signal from a sink already stopped or replaced no longer matches m_sink and is
        // dropped.
        QObject::connect(m_sink, &QAudioSink::stateChanged, m_parent,
                         [this, sink, finished](QAudio::State state) {
                             // Idle: every sample has been played.
                             if (sink != m_sink || state != QAudio::IdleState) return;
                             // Stopping first makes Playing() false by the time the callback asks.
                             Stop();
                             if (finished) finished();
                         });
        m_sink->start(m_buffer);
        // start returns nothing, so a refusal shows only in the sink's error.
        if (m_sink->error() == QAudio::NoError) return true;
        Stop();
        return false;
    }

    void Stop() override {
        if (m_sink != nullptr) {
            QAudioSink* sink = m_sink;
            // Cleared before stop, which may signal a state change at once; the handler then
            // ignores it. The sink is deleted later because this can run inside its own signal.
            m_sink = nullptr;
            sink->stop();
            sink->deleteLater();
        }
        if (m_buffer != nullptr) {
            m_buffer->deleteLater();
            m_buffer = nullptr;
        }
    }

    bool Playing() const override { return m_sink != nullptr; }

private:
    QObject* m_parent;
    QAudioSink* m_sink = nullptr;
    QBuffer* m_buffer = nullptr;
};

}  // namespace

std::unique_ptr<PromptPlayer> MakeAudioOutputPlayer(QObject* parent) {
    return std::make_unique<AudioOutputPlayer>(parent);
}

}  // namespace parlo
