#pragma once
// While one lives, the identity a volume gives of itself (its type and UUID
// or serial number, as a folder's identity records it) is read once for
// each mount that a folder is opened on, not again for every folder: a
// command over many folders of one volume reads it once. The mount is kept
// open meanwhile, so that no other volume can come in its place under the
// same mount; none is kept once the last scope has ended. Scopes nest.
class VolumeIdentityScope {
public:
    VolumeIdentityScope();
    ~VolumeIdentityScope();
    VolumeIdentityScope(const VolumeIdentityScope&) = delete;
    VolumeIdentityScope& operator=(const VolumeIdentityScope&) = delete;
};
