#pragma once

#include "tarkel_0015_export.h"

/// The object that uses a property set's values and wants to hear when one of them was changed
/// through an item's `setVal` with `apply` true (settings dialogs, the XML reader of a set).
///
/// The library itself calls only `holderIsReady` and, when that answers true, `holderApply`;
/// `holderBeginChange` and `holderEndChange` are there for editors that change several items in
/// a row and want the holder to apply them once.
class TARKEL_EXPORT CpropertyHolder
{
public:
    CpropertyHolder() = default;
    CpropertyHolder(const CpropertyHolder&) = default;
    CpropertyHolder& operator=(const CpropertyHolder&) = default;
    virtual ~CpropertyHolder() = default;

    /// An editor is about to change several items.
    virtual void holderBeginChange() = 0;
    /// The editor has finished changing items.
    virtual void holderEndChange() = 0;
    /// Takes the changed values over. A `CthrowBase` thrown here is logged as a Warning by the
    /// item that applied the change and does not reach the caller of `setVal`; other exceptions
    /// pass through.
    virtual void holderApply() = 0;
    /// Whether the holder can take changes now; `holderApply` is called only when this is true.
    virtual bool holderIsReady() const = 0;
};
