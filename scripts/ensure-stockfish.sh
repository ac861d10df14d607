#!/usr/bin/env bash
# Installs Debian's stockfish, the reference for perft counts and rates, when it is missing.
STOCKFISH=/usr/games/stockfish
if [ ! -x "$STOCKFISH" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q stockfish </dev/null
fi
