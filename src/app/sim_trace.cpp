// SPDX-License-Identifier: MIT
#include "app/sim_trace.h"

#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"

namespace vorla {

namespace {

// Writes a run's events as one JSON object a line, and works out which tagged objects were placed
// or freed in each frame. Activation changes are only collected while a frame runs; EndFrame
// compares them with each object's state at the previous frame end and writes the net result.
// SceneLoaded resets that bookkeeping. Numbers are tried with 6 to 9 digits until the text reads
// back as the same float: 1/3 needs eight, 0.33333334, and nine are enough for any float.
void AppendNumber(std::string& out, float v) {
    // Shortest text that reads back as the same float: traces must match byte for byte across runs.
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    out += buf;
}

}  // namespace

SimTrace::SimTrace(const std::string& path) : path_(path) {
    if (!path.empty()) file_ = std::fopen(path.c_str(), "w");
}

SimTrace::~SimTrace() {
    if (file_) std::fclose(file_);
}

std::string SimTrace::Number(float v) {
    std::string s;
    AppendNumber(s, v);
    return s;
}

std::string SimTrace::Vec(Vec3 v) {
    std::string s = "[";
    AppendNumber(s, v.x);
    s += ',';
    AppendNumber(s, v.y);
    s += ',';
    AppendNumber(s, v.z);
    s += ']';
    return s;
}

std::string SimTrace::Quoted(std::string_view text) {
    std::string s = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\n': s += "\\n"; break;
            case '\t': s += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    s += buf;
                } else {
                    s += c;
                }
        }
    }
    s += '"';
    return s;
}

void SimTrace::Event(std::string_view ev, std::string_view body) {
    if (!file_) return;
    line_ = "{\"f\":";
    line_ += std::to_string(frame_);
    line_ += ",\"ev\":\"";
    line_ += ev;
    line_ += '"';
    if (!body.empty()) {
        line_ += ',';
        line_ += body;
    }
    line_ += "}\n";
    std::fwrite(line_.data(), 1, line_.size(), file_);
}

void SimTrace::ActivationChanged(SceneObject& object, bool active) {
    if (object.tag() == "Untagged") return;
    // One Watch an object and frame, however often it is switched. An object with no recorded
    // state counts as inactive at the start, so it cannot produce a "free".
    auto [it, fresh] = watchIndex_.try_emplace(object.id(), changed_.size());
    if (fresh) {
        const auto end = activeAtEnd_.find(object.id());
        changed_.push_back({&object, end != activeAtEnd_.end() && end->second});
    }
    Watch& w = changed_[it->second];
    if (!active) w.deactivated = true;
    w.lastChange = ++changeCounter_;
}

void SimTrace::Cloned(const SceneObject& original, SceneObject&) {
    // Clones made up to a scene's first frame are set-up; only later ones are counted.
    if (frame_ <= firstFrame_) return;
    if (std::find(ignoredOriginals_.begin(), ignoredOriginals_.end(), &original) != ignoredOriginals_.end()) return;
    ++lateClones_;
}

void SimTrace::SceneLoaded(const std::string& name) {
    // The old scene's objects are gone; ids never repeat, so their entries can simply be dropped.
    activeAtEnd_.clear();
    changed_.clear();
    watchIndex_.clear();
    ignoredOriginals_.clear();
    if (started_) {
        // A load at the end of a frame: what the new scene logs and places belongs to its first frame.
        ++frame_;
        skipNextEnd_ = true;
    }
    scenes_.push_back(name);
    sceneFirstFrame_ = frame_;
    firstFrame_ = frame_;
    lateClones_ = 0;  // the summary describes the last scene
    Event("scene", "\"name\":" + Quoted(name));
}

void SimTrace::EndFrame(int score) {
    // After a load during a frame, this end still belongs to the old scene. Returning early keeps
    // the collected changes for the new scene's first frame end.
    if (skipNextEnd_) {
        skipNextEnd_ = false;
        return;
    }
    // Events follow the order of last changes. The counter gives no two entries the same value, so
    // the order is fully determined. Sorting makes the positions in watchIndex_ stale, which is
    // why it is cleared with the list.
    std::sort(changed_.begin(), changed_.end(),
              [](const Watch& a, const Watch& b) { return a.lastChange < b.lastChange; });
    for (const Watch& w : changed_) {
        SceneObject& o = *w.object;
        const bool activeNow = !o.destroyed() && o.activeInHierarchy();
        // An object active at the start, switched off and on again within the frame, gives "free"
        // and then "place": it was reused.
        if (w.activeAtStart && w.deactivated)
            Event("free", "\"id\":" + std::to_string(o.id()) + ",\"tag\":" + Quoted(o.tag()));
        if (activeNow) {
            Event("place", "\"id\":" + std::to_string(o.id()) + ",\"tag\":" + Quoted(o.tag()) +
                               ",\"name\":" + Quoted(o.name()) + ",\"pos\":" + Vec(o.transform().position()) +
                               ",\"rot\":" + Vec(o.transform().eulerAngles()) +
                               ",\"score\":" + std::to_string(score));
        }
        if (o.destroyed())
            activeAtEnd_.erase(o.id());
        else
            activeAtEnd_[o.id()] = activeNow;
    }
    changed_.clear();
    watchIndex_.clear();
}

}  // namespace vorla
