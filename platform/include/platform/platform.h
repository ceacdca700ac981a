// The whole platform interface the programs are written against.
#pragma once

#include "platform/types.h"
#include "platform/kernel.h"
#include "platform/gpi.h"
#include "platform/win.h"
#include "platform/stream.h"
#include "platform/host_paths.h"
#include "platform/host_names.h"
#include "platform/user_folders.h"
