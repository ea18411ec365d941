#pragma once

// The access codes every panel of the family leaves the factory with: one table, the only
// place they are written down. They are secrets of the product, so no log, error text or
// installation file ever carries one.

#include "platform/model/model_types.h"

#include <QString>

namespace zrc {

// The factory code of the account of that privilege and rank (the rank-th installer, or the
// rank-th user, counted from 0); empty when the family has no such account.
QString FactoryAccessCode(halvec::EPanelUser_Type privilege, int rank);

} // namespace zrc
