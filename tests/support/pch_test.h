// Precompiled headers of the test programs: the test framework and the base
// set of the subsystems. Window tests use pch_test_gui.h.
#pragma once
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include "pch_base.h"
#include "WxPrinters.h"
