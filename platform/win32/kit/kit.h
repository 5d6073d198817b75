// The skin kit's numbers that the program and window descriptions use: properties and events.
// Portable: the program's routines include it without the kit's Windows side.
#pragma once
#include <cstdint>

// Properties of the kit's controls; the run time hands a kind its properties from kFirstKindProperty on.
enum KitProperty : int32_t {
    kPropCaption = 8,         // ButtonEx and LabelEx: the caption; EditboxEx: the content
    kPropCaptionColour = 11,  // ButtonEx
};

// The kit's four unit kinds join the run time; a program's entry calls this before the run time starts.
void RegisterSkinKit();

// The events every control of the kit raises, by number.
enum ControlEvent : int32_t {
    kEventClick = 0,
    kEventEntered = 2,
    kEventLeft = 3,
    kEventPressed = 4,
    kEventReleased = 5,
};
