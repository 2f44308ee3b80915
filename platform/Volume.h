#pragma once
#include <string>

// What kind of drive a volume is on; it chooses the volume's picture.
enum class VolumeKind { Fixed, Removable, CD, Network };

// A mounted volume a user works with.
struct Volume {
    std::string MountPath;
    std::string Label;     // volume label, or a network share's name; may be empty
    VolumeKind Kind = VolumeKind::Fixed;
};
