/*
 * Gives each object a process-wide id and a token whose pointer destruction clears.
 */
#include "engine/core/object.h"

#include <atomic>

namespace eng {

namespace {
std::atomic<int> gNextId{1};
}

Object::Object() : id_(gNextId.fetch_add(1)), life_(std::make_shared<LifeToken>()) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace eng
