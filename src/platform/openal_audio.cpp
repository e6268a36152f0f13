// OpenAL Soft playback of the engine's audio sources; see openal_audio.h.
#include "platform/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cassert>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/log.h"
#include "platform/clip_synth.h"

namespace platform {

namespace {

ALCdevice* Device(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Context(void* c) {
    return static_cast<ALCcontext*>(c);
}

void* OpenDefaultDevice(const char* name) {
    return alcOpenDevice(name);
}

// 16-bit PCM is the one format every OpenAL (and the browser's) takes without an
// extension.
std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i];
        s = s != s ? 0.0f : (s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s));
        const float scaled = s * 32767.0f;
        pcm[i] = static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
    }
    return pcm;
}

} // namespace

OpenAlAudio::OpenAlAudio(OpenDeviceFn openDevice)
    : m_OpenDevice(openDevice ? openDevice : &OpenDefaultDevice) {}

OpenAlAudio::~OpenAlAudio() {
    Detach();
    Close();
}

bool OpenAlAudio::Open() {
    if (m_Tried) return isOpen();
    m_Tried = true;
    void* device = m_OpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(Device(device), nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(Device(device));
        engine::Debug::LogWarning("sound: no audio device, playing silently");
        return false;
    }
    m_Device = device;
    m_Context = context;
    return true;
}

void OpenAlAudio::Close() {
    if (!isOpen()) return;
    alcMakeContextCurrent(Context(m_Context));
    for (auto& [source, voice] : m_Voices)
        DropVoice(voice);
    m_Voices.clear();
    for (auto& [clip, buffer] : m_Buffers)
        if (buffer.buffer) m_RetiredBuffers.push_back(buffer.buffer);
    m_Buffers.clear();
    if (!m_RetiredBuffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(m_RetiredBuffers.size()), m_RetiredBuffers.data());
    m_RetiredBuffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Context(m_Context));
    alcCloseDevice(Device(m_Device));
    m_Context = nullptr;
    m_Device = nullptr;
}

void OpenAlAudio::Attach(engine::Scene& scene) {
    assert(m_Tried && "OpenAlAudio: call Open() before Attach()");
    if (!isOpen()) return;
    Detach();
    m_Scene = &scene;
    m_Hook = scene.AddPhaseHook(engine::FramePhase::Render, [this] { Sync(); });
}

void OpenAlAudio::Detach() {
    if (!m_Scene) return;
    m_Scene->RemovePhaseHook(m_Hook);
    m_Scene = nullptr;
    m_Hook = -1;
    // Nothing drives the voices any more; leave none sounding on its own.
    for (auto& [source, voice] : m_Voices)
        DropVoice(voice);
    m_Voices.clear();
}

unsigned OpenAlAudio::voiceOf(const engine::AudioSource* source) const {
    auto it = m_Voices.find(source);
    return it == m_Voices.end() ? 0u : it->second.source;
}

void OpenAlAudio::Sync() {
    if (!isOpen() || !m_Scene) return;
    if (alcGetCurrentContext() != Context(m_Context)) alcMakeContextCurrent(Context(m_Context));
    alListenerf(AL_GAIN, engine::AudioListener::volume());

    // 1. Voices of sources that no longer exist go first: their pointers may be
    //    handed to new sources.
    const std::vector<engine::AudioSource*> live = m_Scene->FindAll<engine::AudioSource>(true);
    const std::set<const engine::AudioSource*> alive(live.begin(), live.end());
    for (auto it = m_Voices.begin(); it != m_Voices.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        DropVoice(it->second);
        it = m_Voices.erase(it);
    }
    // 2. Every live source: start, stop, gain.
    for (engine::AudioSource* source : live) {
        auto it = m_Voices.find(source);
        if (it == m_Voices.end()) {
            if (!source->isPlaying()) continue; // a voice is made the first time it sounds
            it = m_Voices.emplace(source, Voice{}).first;
        }
        SyncVoice(*source, it->second);
    }
    // 3. Buffers of freed clips, once no voice plays them any more.
    if (!m_RetiredBuffers.empty()) {
        bool inUse = false;
        for (auto& [source, voice] : m_Voices) {
            ALint state = AL_STOPPED;
            if (voice.source) alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING || state == AL_PAUSED) inUse = true;
        }
        if (!inUse) {
            for (auto& [source, voice] : m_Voices)
                if (voice.source) alSourcei(voice.source, AL_BUFFER, 0);
            alDeleteBuffers(static_cast<ALsizei>(m_RetiredBuffers.size()), m_RetiredBuffers.data());
            m_RetiredBuffers.clear();
        }
    }
}

void OpenAlAudio::SyncVoice(const engine::AudioSource& source, Voice& voice) {
    // Also a generation below ours: a new source at a destroyed one's address.
    if (source.generation() != voice.generation) {
        voice.generation = source.generation();
        if (source.isPlaying()) StartVoice(source, voice);
    }
    if (!voice.source) return;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (!source.isPlaying()) {
        if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(voice.source);
        return;
    }
    // The engine's volume already carries the listener's, and OpenAL multiplies by the
    // listener gain again; the source takes its share without it.
    const float listener = engine::AudioListener::volume();
    const float gain = listener > 0.0f ? source.effectiveVolume() / listener : 0.0f;
    alSourcef(voice.source, AL_GAIN, gain);
    alSourcei(voice.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    // The listener's pause holds the engine's play positions; hold the voices with them.
    if (engine::AudioListener::paused()) {
        if (state == AL_PLAYING) alSourcePause(voice.source);
    } else if (state == AL_PAUSED) {
        alSourcePlay(voice.source);
    }
}

void OpenAlAudio::StartVoice(const engine::AudioSource& source, Voice& voice) {
    const unsigned buffer = BufferFor(source.clip);
    if (!buffer) {
        if (voice.source) alSourceStop(voice.source);
        return; // a clip we cannot sound: the source plays silently
    }
    if (!voice.source) {
        alGetError();
        ALuint name = 0;
        alGenSources(1, &name);
        if (alGetError() != AL_NO_ERROR) {
            engine::Debug::LogWarning("sound: no free voice");
            return;
        }
        voice.source = name;
    }
    // Rewind (not stop) leaves the voice in its initial state, where OpenAL keeps an
    // offset set before play.
    alSourceRewind(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    const float offset = source.time();
    if (offset > 0.0f && offset < source.clip->length) alSourcef(voice.source, AL_SEC_OFFSET, offset);
    alSourcePlay(voice.source);
}

unsigned OpenAlAudio::BufferFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!clip) return 0;
    auto it = m_Buffers.find(clip.get());
    if (it != m_Buffers.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A freed clip's address, now another clip's: its buffer waits to be deleted.
        if (it->second.buffer) m_RetiredBuffers.push_back(it->second.buffer);
        m_Buffers.erase(it);
    }
    Buffer entry;
    entry.clip = clip;
    std::shared_ptr<const engine::AudioClip> sound = clip;
    if (!sound->hasSamples()) sound = SynthesizeClip(clip->name, clip->length);
    if (sound && sound->hasSamples()) {
        const std::vector<std::int16_t> pcm = ToPcm16(sound->samples);
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        alBufferData(name, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), sound->sampleRate);
        if (alGetError() == AL_NO_ERROR) {
            entry.buffer = name;
        } else {
            engine::Debug::LogWarning("sound: clip could not be loaded");
            alDeleteBuffers(1, &name);
        }
    }
    // Unknown names are remembered too (as 0), so they are not synthesized each play.
    m_Buffers.emplace(clip.get(), entry);
    return entry.buffer;
}

void OpenAlAudio::DropVoice(Voice& voice) {
    if (!voice.source) return;
    ALuint name = voice.source;
    alSourceStop(name);
    alSourcei(name, AL_BUFFER, 0);
    alDeleteSources(1, &name);
    voice.source = 0;
}

} // namespace platform
