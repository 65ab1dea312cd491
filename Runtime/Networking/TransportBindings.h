#pragma once

// Registers the internal calls of the transport's script classes.
void RegisterTransportBindings();
