#pragma once

// The keyboard's end of the socket device framing (see device/transport/socket_wire.h).

#include "device/transport/socket_wire.h"

namespace vantrel::sim {

using vantrel::kMaxWireMessageBytes;
using vantrel::wireMessage;
using vantrel::WireReader;

} // namespace vantrel::sim
