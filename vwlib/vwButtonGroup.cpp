// vwButton: the shared caption size of a button group. Each member lowers the
// group's size to what its own caption allows when it is sized; the group
// update then redraws every member's caption at that common size.
#include "vwlib/vwButton.h"

#include <algorithm>

void vwButton::mSetGroup(int32_t group) {
  if (group < 1 || svarGroupList.contains(this)) return;
  varGroup = group;
  svarGroupListFontSize.try_emplace(group, kUnsetGroupFontSize);
  svarGroupList[this] = group;
}

void vwButton::mGroupRemoveFromGroup() {
  if (varGroup < 1) return;
  svarGroupList.erase(this);
  const bool othersRemain = std::any_of(svarGroupList.begin(), svarGroupList.end(),
                                        [this](const auto& member) { return member.second == varGroup; });
  if (!othersRemain) svarGroupListFontSize[varGroup] = kUnsetGroupFontSize;
  varGroup = 0;
}

float vwButton::mGroupGetMaxFontSize() const {
  const auto found = svarGroupListFontSize.find(varGroup);
  return found == svarGroupListFontSize.end() ? kUnsetGroupFontSize : found->second;
}

void vwButton::mGroupSetMaxFontSize(float size) {
  if (varGroup < 1 || !varLabel || !(size < mGroupGetMaxFontSize())) return;
  svarGroupListFontSize[varGroup] = size;
}

void vwButton::mGroupUpdateMaxFontSize() {
  if (varGroup < 1 || !varLabel) return;
  engine::TTFConfig config = varLabel->ttfConfig();
  config.fontSize = mGroupGetMaxFontSize();
  varLabel->setDimensions(0.0f, 0.0f);
  // A caption that was fitted on wrapped lines keeps them, so it stays in its box.
  varLabel->setMaxLineWidth(contentSize().width * varFontWPadding);
  varLabel->setTTFConfig(config);
  varLabel->updateContent();
  centreCaption(contentSize());
}

void vwButton::smGroupUpdateFontSize(int32_t group) {
  for (const auto& [button, memberGroup] : svarGroupList) {
    if (memberGroup == group) button->mGroupUpdateMaxFontSize();
  }
}

void vwButton::smGroupResetFontSize(int32_t group) { svarGroupListFontSize[group] = kUnsetGroupFontSize; }

void vwButton::smGroupResetFontSizeAllGroups() {
  for (auto& entry : svarGroupListFontSize) entry.second = kUnsetGroupFontSize;
}
