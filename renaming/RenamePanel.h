#pragma once
#include <string>

// What a renaming command needs of its page's panel.
class IRenamePanel {
public:
    virtual ~IRenamePanel() = default;
    virtual int Count() const = 0;
    virtual std::string Item(int i) const = 0;   // exact bytes; throws EListError
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int i) = 0;
    virtual void Reread() = 0;
    virtual std::string Folder() const = 0;
};
