#include "linkage_parameters.h"

namespace varnet {

LinkageParameters linkage_params;

}  // namespace varnet
