// The device's vibrator. Only Android devices have one that this game drives; everywhere else
// (iOS included) a request does nothing.
#pragma once

namespace Quillon::Library {

class Vibration {
public:
    static void Vibrate(long milliseconds);
};

}  // namespace Quillon::Library
