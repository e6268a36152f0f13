// The desktop sound backend: plays the engine's audio sources through OpenAL Soft.
//
//   platform::OpenAlAudio audio;  // declare after the scene, so it goes first
//   audio.Open();                 // false, and silence, on a machine without sound
//   audio.Attach(scene);          // from now on each frame's render phase mirrors the sources
//
// Each frame it gives every engine::AudioSource of the scene its own OpenAL voice
// (made the first time the source plays, dropped when the source is gone), restarts
// the voice when the source's generation() changes, stops it when the source stops,
// and applies gain, looping and the listener's volume and pause. Each clip goes to an
// OpenAL buffer once; a clip without samples is synthesized by name (clip_synth.h).
// Headless runs set ALSOFT_DRIVERS=null before Open. When no device opens it logs
// "sound: no audio device, playing silently" once and everything else does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/scene.h"

namespace platform {

class OpenAlAudio {
public:
    // Stands in for alcOpenDevice (tests pass one returning nullptr to act out a
    // machine without sound); returns an ALCdevice*.
    using OpenDeviceFn = void* (*)(const char* deviceName);

    explicit OpenAlAudio(OpenDeviceFn openDevice = nullptr);
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;
    // Detaches, then frees every voice, buffer, the context and the device.
    ~OpenAlAudio();

    // Opens the default device and makes a context on it. Only the first call tries.
    bool Open();
    bool isOpen() const { return m_Device != nullptr; }

    // Mirrors `scene`'s sources in its render phase until Detach or the end of this
    // object. The scene must outlive the attachment. Call Open() first.
    void Attach(engine::Scene& scene);
    void Detach();

    // For tests: the OpenAL source name (ALuint) of an engine source's voice, 0 when it
    // has none; and how many voices and buffers exist.
    unsigned voiceOf(const engine::AudioSource* source) const;
    std::size_t voiceCount() const { return m_Voices.size(); }
    std::size_t bufferCount() const { return m_Buffers.size(); }

private:
    struct Voice {
        unsigned source = 0;          // ALuint; 0 when OpenAL had none to give
        std::uint64_t generation = 0; // the engine source's generation last started
    };
    struct Buffer {
        unsigned buffer = 0;                         // ALuint; 0 when the clip cannot sound
        std::weak_ptr<const engine::AudioClip> clip; // notices a freed clip's reused address
    };

    void Sync();
    void SyncVoice(const engine::AudioSource& source, Voice& voice);
    void StartVoice(const engine::AudioSource& source, Voice& voice);
    unsigned BufferFor(const std::shared_ptr<const engine::AudioClip>& clip);
    void DropVoice(Voice& voice);
    void Close();

    OpenDeviceFn m_OpenDevice;
    bool m_Tried = false;
    void* m_Device = nullptr;  // ALCdevice*
    void* m_Context = nullptr; // ALCcontext*
    engine::Scene* m_Scene = nullptr;
    int m_Hook = -1;
    std::map<const engine::AudioSource*, Voice> m_Voices;
    std::map<const engine::AudioClip*, Buffer> m_Buffers;
    std::vector<unsigned> m_RetiredBuffers; // of freed clips; deleted once no voice can use them
};

} // namespace platform
