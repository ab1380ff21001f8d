// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkage_parameters.h"

namespace varnet {

LinkageParameters linkage_params;

}  // namespace varnet
