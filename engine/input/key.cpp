#include "engine/input/key.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
#define CARSHOW_KEY_NAME(name, platform) #name,
    CARSHOW_KEY_TABLE(CARSHOW_KEY_NAME)
#undef CARSHOW_KEY_NAME
};

}  // namespace

std::string_view keyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

std::optional<Key> keyFromName(std::string_view name) {
    // Linear: names are looked up only while loading bindings and timelines.
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    }
    return std::nullopt;
}

}  // namespace engine
