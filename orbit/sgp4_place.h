// SPDX-License-Identifier: MIT
// Placing a body by the SGP4 motion model in the scene: the bridge between the model's time
// and frame and the viewer's.
#pragma once

#include "model/scene.h"
#include "orbit/sgp4.h"

// Starts model from the body's two element lines. false, with why filled, when the lines do not
// read as an element set, or (why.fault None, with a text) when they read but the model
// refuses the elements.
bool sgp4_model_from_lines(const Body& body, Sgp4Model& model, TleProblem& why);

// Starts model for the body at index of the table: from its satellite's record where it is one
// of the catalogue's (catalogue_satellite_of_body), so that a set of a message moves as the
// message gives it, else from its element lines as above.
bool sgp4_model_of_body(int index, Sgp4Model& model, TleProblem& why);

// the model's time for a time in seconds since 1970-01-01 00:00 UTC
double sgp4_minutes_at(const Sgp4Model& model, double seconds);
// the same for a model of that epoch, days since 1970
double sgp4_minutes_from_epoch(double epoch_days_since_1970, double seconds);

// Writes body.position (km, scene frame: TEME turned as the Kepler placement turns the frame of
// the elements) for the time in seconds since 1970. A time at which the model fails leaves the
// position as it was; the result says why.
Sgp4Result place_by_sgp4(const Sgp4Model& model, Body& body, double seconds);
