// The analytics library's interface, as the game links it: plain events,
// events with parameters and timed events. Events are accepted at any time;
// those that come before the configuration is read wait for it.
#pragma once

#include <map>
#include <string>

class vxAyInterface {
 public:
  // Reads the configuration (a resource name such as "VXAy_and.cfg").
  static void loadWithPlist(std::string file);
  static void log(std::string event);
  static void log(std::string event, const std::map<std::string, std::string>* parameters);
  static void startLogTimed(std::string event);
  static void stopLogTimed(std::string event);
};
