// IGrayMember: a control that can be greyed and given its look back (VelImage, VelRawImage,
// VelButton). The grey look itself is made by GrayManager.
#pragma once

class IGrayMember {
public:
    virtual ~IGrayMember() = default;
    // The state last passed to SetGray (false before any call).
    virtual bool IsGray() const = 0;
    virtual void SetGray(bool isGray) = 0;
};
