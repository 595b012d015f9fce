/*
 * Forwards each static call to the shared AnalyticsRecorder and keeps no state here; both log
 * overloads end in record() with no duration, the one-argument form passing null where the
 * parameters would go.
 */
#include "platform/analytics/vxAyInterface.h"

#include "platform/analytics/AnalyticsRecorder.h"

using analytics::AnalyticsRecorder;

void vxAyInterface::loadWithPlist(std::string file) { AnalyticsRecorder::instance().configure(file); }

void vxAyInterface::log(std::string event) { AnalyticsRecorder::instance().record(event, nullptr, std::nullopt); }

void vxAyInterface::log(std::string event, const std::map<std::string, std::string>* parameters) {
  AnalyticsRecorder::instance().record(event, parameters, std::nullopt);
}

void vxAyInterface::startLogTimed(std::string event) { AnalyticsRecorder::instance().startTimed(event); }

void vxAyInterface::stopLogTimed(std::string event) { AnalyticsRecorder::instance().stopTimed(event); }
