#pragma once
// The skip decision as it was first written, one draw at a time with every term formed in
// place: kept here only as the reference the batched decision must agree with.
#include "render/cloud_skip.h"

bool reference_cloud_skip_decide(const Mat4& instance, const CloudBall& ball);
