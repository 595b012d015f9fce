/*
 * Forwards each call to the AdView it owns, so users of the header need no engine types.
 */
#include "platform/ads/vxAdInterface.h"

#include "platform/ads/AdView.h"

vxAdInterface::vxAdInterface(vxAdType type, std::string config, vxAdSize size)
    : view_(std::make_unique<ads::AdView>(type, config, size)) {}

// Defined here because unique_ptr needs the complete AdView to delete it; the header only declares
// it.
vxAdInterface::~vxAdInterface() = default;

void vxAdInterface::setTarget(vxAdEvents* target) { view_->setTarget(target); }

void vxAdInterface::showAd(bool show) { view_->show(show); }

bool vxAdInterface::isLoaded() const { return view_->isLoaded(); }

bool vxAdInterface::isShowing() const { return view_->isShowing(); }

void vxAdInterface::setPosition(vxAdPoint point) { view_->setPosition(point); }

int vxAdInterface::adIdentifier() const { return view_->identifier(); }
