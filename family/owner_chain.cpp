/*
 * Walks a model object's chain of owners: each step casts to TNamedOwned and takes its Parent,
 * stopping at null, and PanelAbove casts whatever object it reaches to a panel.
 */
#include "family/owner_chain.h"

namespace zrc {

halvec::TNamed *OwnerOf(const halvec::TNamed *object)
{
    const auto *owned = dynamic_cast<const halvec::TNamedOwned *>(object);
    return owned ? owned->Parent() : nullptr;
}

halvec::TNamed *OwnerAbove(const halvec::TNamed *object, int steps)
{
    halvec::TNamed *current = const_cast<halvec::TNamed *>(object);
    for (int i = 0; i < steps && current; ++i)
        current = OwnerOf(current);
    return current;
}

halvec::THalvecPanel *PanelAbove(const halvec::TNamed *object, int steps)
{
    return dynamic_cast<halvec::THalvecPanel *>(OwnerAbove(object, steps));
}

} // namespace zrc
