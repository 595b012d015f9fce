/*
 * Defines the constructor and destructor, which add no start-up work.
 */
#include "cardsLib/vkCardsApplication.h"

vkCardsApplication::vkCardsApplication() = default;

vkCardsApplication::~vkCardsApplication() = default;
