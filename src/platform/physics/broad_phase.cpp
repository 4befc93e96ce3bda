// SPDX-License-Identifier: MIT
#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <cmath>

namespace vorla {

BroadPhase::BroadPhase() : buckets_(kBuckets) {
    // Room for a crowded cell up front, so moving objects do not grow buckets during play.
    for (auto& bucket : buckets_) bucket.reserve(16);
    oversize_.reserve(16);
}

void BroadPhase::Insert(int proxy, const CellRange& r) {
    if (Oversize(r)) {
        oversize_.push_back(proxy);
        return;
    }
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z) buckets_[Hash(x, z)].push_back(proxy);
}

void BroadPhase::Remove(int proxy, const CellRange& r) {
    if (Oversize(r)) {
        Erase(oversize_, proxy);
        return;
    }
    for (int x = r.x0; x <= r.x1; ++x)
        for (int z = r.z0; z <= r.z1; ++z) Erase(buckets_[Hash(x, z)], proxy);
}

void BroadPhase::Erase(std::vector<int>& list, int proxy) {
    // Order inside a bucket does not matter: queries break ties by collider id.
    const auto it = std::find(list.begin(), list.end(), proxy);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

}  // namespace vorla
