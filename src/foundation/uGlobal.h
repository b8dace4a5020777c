#pragma once

// The shared value types and conversions in one include, for the many files that use several of them.

#include "foundation/uValueTypes.h"
#include "foundation/uNumberText.h"
#include "foundation/uDistances.h"
#include "foundation/uValueTexts.h"
#include "foundation/uDateTimeValues.h"
#include "foundation/uAngleText.h"
#include "foundation/uGuidText.h"
#include "foundation/uFileNames.h"
#include "foundation/uColoursAndClocks.h"
