// The form layer assigns the events it defines.
void onExit(Control& control, TNotifyEvent fn) { control.OnExit = std::move(fn); }
