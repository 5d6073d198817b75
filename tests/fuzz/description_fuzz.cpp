// Any stored window description: the reader and the checks either accept it or say why not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/portable/description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WindowDescription d;
    std::string error;
    bool read = ReadDescription(reinterpret_cast<const char*>(data), size, d, error);
    if (!read && error.empty()) std::abort();
    if (read) {
        if (d.units.empty() || d.units[0].kind != "Window") std::abort();
        DescriptionContext context;
        context.knownKind = [](const std::string& kind) {
            return kind.size() > 2 && kind.compare(kind.size() - 2, 2, "Ex") == 0;
        };
        context.routineShape = [](const std::string& name) { return name.compare(0, 2, "On") == 0 ? 1 : 0; };
        context.pictureUsable = [](const std::string& name) { return !name.empty(); };
        bool checked = CheckDescription(d, context, error);
        if (!checked && error.empty()) std::abort();
        // The run time follows each unit's parents to the window to place it: in an accepted
        // description that walk ends (a loop shows here as a timeout).
        for (size_t i = 0; checked && i < d.units.size(); ++i) {
            uint32_t parent = d.units[i].parent;
            while (parent != 0) {
                uint32_t next = 0;
                for (const UnitDescription& unit : d.units)
                    if (unit.number == parent) next = unit.parent;
                parent = next;
            }
        }
    }
    return 0;
}
