/*
 * Out-of-line throw that the range checks of ByteReader and ByteWriter end in.
 */
#include "filter/status.h"

namespace cssfilter {

void raiseStatus(Status status) { throw StatusError(status); }

}  // namespace cssfilter
