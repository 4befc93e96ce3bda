// Audio server: clips, sources, one-shots and music, played through a backend.
#pragma once

#include <memory>

#include "platform/engine_system.h"

namespace vorla {

class Engine;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
};

class NullAudioBackend : public AudioBackend {};

class AudioSystem : public EngineSystem {
public:
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
        : engine_(engine), backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace vorla
