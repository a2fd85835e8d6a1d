#pragma once
// Global hot keys: a key code of the ANSI layout with a modifier mask becomes
// a passive key grab on the X root window (also with NumLock and CapsLock
// held). Every press of a grabbed combination posts
// "kHotKeyReceivedNotificationKey" with the key code and the mask. Without an
// X11 connection nothing can be grabbed and registration answers no reference.

#include <cstdint>
#include <functional>
#include <memory>

inline const char* const kHotKeyReceivedNotificationKey = "kHotKeyReceivedNotificationKey";
inline const char* const kHotKeyIDKey = "kHotKeyIDKey";
inline const char* const kModifiersKey = "kModifiersKey";

// One registration; the grab lasts until it is unregistered.
struct HotKeyRegistration {
    uint32_t keyCode = 0;
    uint32_t modifiers = 0;
    uint8_t xKeycode = 0;
    uint16_t xModifiers = 0;
};
using HotKeyRef = std::shared_ptr<HotKeyRegistration>;

class HotKey {
public:
    // The registration, or null when the key cannot be grabbed (no X11, a key
    // this keyboard lacks, or another program holds the combination).
    static HotKeyRef registGobleHotKey(uint32_t keyCode, uint32_t modifierMask);
    // Removes the grab; a null reference is ignored.
    static void unregistHotKey(const HotKeyRef& ref);
    // Whether global hot keys can be grabbed in this session.
    static bool isAvailable();
    // Registrations held now (what the status item's shortcuts cost).
    static int registrationCount();
    // Replaces the X key grabs (tests record registrations with it); empty functions restore them.
    static void setBackend(std::function<HotKeyRef(uint32_t keyCode, uint32_t modifierMask)> grab,
                           std::function<void(const HotKeyRef&)> ungrab);
};
