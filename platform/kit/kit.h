#pragma once
// The whole GUI kit in one include.

#include "platform/kit/boxes.h"
#include "platform/kit/button.h"
#include "platform/kit/choices.h"
#include "platform/kit/errorhandler.h"
#include "platform/kit/grid.h"
#include "platform/kit/label.h"
#include "platform/kit/metrics.h"
#include "platform/kit/picture.h"
#include "platform/kit/settings.h"
#include "platform/kit/statusbar.h"
#include "platform/kit/textbox.h"
#include "platform/kit/value.h"
#include "platform/kit/window.h"
