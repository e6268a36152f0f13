// BallStat's out-of-line NaN report (the step itself is inline in the header).
#include "simulation/ball_stat.h"

#include "engine/log.h"
#include "engine/text.h"

namespace Veltrane::Snooker::Physic {

void BallStat::LogStepStart(float x) {
    engine::Debug::Log(engine::FloatToText(x));
}

} // namespace Veltrane::Snooker::Physic
