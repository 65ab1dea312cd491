#pragma once

// Registers the internal calls of the transport's script classes: those of every file below.
void RegisterTransportBindings();
void RegisterTransportConfigBindings();         // the configurations' further fields, the simulator record
void RegisterTransportConnectionBindings();     // further connections, relays, multicast, statistics
