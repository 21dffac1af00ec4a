// The lower part of the Settings tab: the key and the gamepad control of every action.
#pragma once

#include "ui/menu/form.hpp"

void controls_page(const Form& form);
