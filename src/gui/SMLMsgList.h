#pragma once

#include "gui/TStringList.h"

// The message list of a message resource: name=value lines, names compared without regard to
// case. It is a plain string list; the class exists so the list has a type of its own.
class TsmlMsgList : public TStringList {
public:
    using TStringList::TStringList;
};
