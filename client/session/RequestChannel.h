#pragma once
// Moved to the library without widgets; this name stays for existing includes.
#include "client/net/RequestChannel.h"
