#include "platform/VolumeIdentityScope.h"

// Nothing is kept on this system: each folder reads its volume's identity
// as it did before.
VolumeIdentityScope::VolumeIdentityScope() = default;

VolumeIdentityScope::~VolumeIdentityScope() = default;
