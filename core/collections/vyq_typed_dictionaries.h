// The array-backed dictionaries with fixed types that scene data uses: text to text (server
// addresses, A/B-test values) and text to VYQGroup (custom, advertisement and remote values).
#pragma once

#include <string>

#include "core/collections/vyq_serializable_dictionary.h"
#include "core/data/vyq_group.h"

class VYQStringDictionary : public VYQFramework::VYQSerializableDictionary<std::string, std::string> {};

class VYQGroupDictionary : public VYQFramework::VYQSerializableDictionary<std::string, VYQGroup> {};
