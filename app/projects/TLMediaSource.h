#pragma once
// The media item lives with the media bin now; this name stays for the code
// written against it before the move.
#include "media/TLMediaSource.h"
