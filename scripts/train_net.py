#!/usr/bin/env python3
"""Trains the evaluation network on the positions of `tolvik-bench datagen` and writes it in
the engine's file format, with a plot of the training and validation loss per epoch.

    scripts/train_net.py --data DIR [DIR...] --out nets/tolvik.tnet --plot docs/nn-loss.png

The records are read through numpy memory maps of the chunk files (*.bin). A fixed share of
the positions (chosen with the seed) is held out for validation; --test-out writes some of
them as FEN lines with the exported network's own floating-point score, for the engine's test
that its integer inference gives the same.
"""

import argparse
import glob
import os
import struct
import sys
import time

import numpy as np
import torch

INPUTS = 768
QA = 255        # accumulator scale
QB = 256        # output weight scale
SCALE = 400     # output to centipawns
MAX_INPUT_WEIGHT = 1.98   # 32 pieces x 1.98 x QA stays inside int16
MAX_OUTPUT_WEIGHT = 4.0
VERSION = 1

RECORD = np.dtype([('occupancy', '<u8'), ('pieces', 'u1', 16), ('score', '<i2'), ('result', 'i1'),
                   ('side', 'u1'), ('ep', 'u1'), ('castling', 'u1'), ('ply', '<u2')])
assert RECORD.itemsize == 32


def read_records(dirs):
    # Closed chunks and the open parts of a stopped run (whole records only).
    files = sorted(f for d in dirs for pattern in ('*.bin', '*.part') for f in glob.glob(os.path.join(d, pattern)))
    files = [f for f in files if os.path.getsize(f) >= RECORD.itemsize]
    if not files:
        sys.exit('no chunks in ' + ' '.join(dirs))
    maps = [np.memmap(f, dtype=RECORD, mode='r', shape=(os.path.getsize(f) // RECORD.itemsize,)) for f in files]
    return np.concatenate(maps), files


def decode(batch):
    """Squares and piece codes of every record, padded with -1 to 32 men."""
    n = len(batch)
    bits = np.unpackbits(np.ascontiguousarray(batch['occupancy']).view(np.uint8).reshape(n, 8), axis=1, bitorder='little').astype(bool)
    rows, squares = np.nonzero(bits)
    rank = np.cumsum(bits, axis=1)[rows, squares] - 1
    sq = np.full((n, 32), -1, np.int64)
    sq[rows, rank] = squares
    nibbles = np.empty((n, 32), np.int64)
    nibbles[:, 0::2] = batch['pieces'] & 15
    nibbles[:, 1::2] = batch['pieces'] >> 4
    return sq, nibbles


def features(batch, rng=None):
    """Flat feature indices and bag offsets for White's and Black's views. With rng, half the
    positions are mirrored left to right (the network has no castling input, so the mirror is
    as good a position of the same value)."""
    sq, pc = decode(batch)
    present = sq >= 0
    if rng is not None:
        flip = rng.random(len(batch)) < 0.5
        sq = np.where(present & flip[:, None], sq ^ 7, sq)
    colour, kind = pc // 6, pc % 6
    white = colour * 384 + kind * 64 + sq
    black = (1 - colour) * 384 + kind * 64 + (sq ^ 56)
    counts = present.sum(axis=1)
    offsets = np.concatenate(([0], np.cumsum(counts)[:-1]))
    return (torch.from_numpy(white[present]), torch.from_numpy(black[present]), torch.from_numpy(offsets))


class Net(torch.nn.Module):
    def __init__(self, hidden):
        super().__init__()
        self.ft = torch.nn.EmbeddingBag(INPUTS, hidden, mode='sum')
        self.ft_bias = torch.nn.Parameter(torch.zeros(hidden))
        self.out = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            self.ft.weight.normal_(0, 0.1)
            self.out.weight.normal_(0, 0.05)
            self.out.bias.zero_()

    def forward(self, white, black, offsets, side):
        w = self.ft(white, offsets) + self.ft_bias
        b = self.ft(black, offsets) + self.ft_bias
        black_to_move = side.unsqueeze(1)
        us = torch.where(black_to_move, b, w)
        them = torch.where(black_to_move, w, b)
        h = torch.cat((us.clamp(0, 1), them.clamp(0, 1)), dim=1)
        return self.out(h).squeeze(1)   # in units of SCALE centipawns, side to move's view

    def clip(self):
        with torch.no_grad():
            self.ft.weight.clamp_(-MAX_INPUT_WEIGHT, MAX_INPUT_WEIGHT)
            self.out.weight.clamp_(-MAX_OUTPUT_WEIGHT, MAX_OUTPUT_WEIGHT)


def targets(batch, blend):
    side = torch.from_numpy(batch['side'] == 1)
    sign = 1.0 - 2.0 * side.float()
    score = torch.from_numpy(batch['score'].astype(np.float32)) * sign
    result = torch.from_numpy(batch['result'].astype(np.float32)) / 2.0
    result = torch.where(side, 1.0 - result, result)
    return side, blend * torch.sigmoid(score / SCALE) + (1.0 - blend) * result


def batch_loss(net, batch, blend, rng=None):
    white, black, offsets = features(batch, rng)
    side, target = targets(batch, blend)
    out = net(white, black, offsets, side)
    return torch.mean((torch.sigmoid(out) - target) ** 2)


def quantise(net):
    ft = np.round(net.ft.weight.detach().numpy() * QA).astype('<i2')
    ft_bias = np.round(net.ft_bias.detach().numpy() * QA).astype('<i2')
    out = np.round(net.out.weight.detach().numpy().reshape(-1) * QB).astype('<i2')
    out_bias = np.array([round(float(net.out.bias.item()) * QA * QB)], '<i4')
    return ft, ft_bias, out, out_bias


def fnv1a(data):
    h = 2166136261
    for byte in data:   # fast enough for a few hundred kilobytes
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def write_net(path, q, hidden):
    ft, ft_bias, out, out_bias = q
    payload = ft.tobytes() + ft_bias.tobytes() + out.tobytes() + out_bias.tobytes()
    header = b'TNET' + struct.pack('<5I', VERSION, INPUTS, hidden, 1, fnv1a(payload))
    with open(path, 'wb') as f:
        f.write(header + payload)


def read_net(path):
    """The integers of a network file (the header checked) and its hidden size."""
    data = open(path, 'rb').read()
    magic, (version, inputs, hidden, outputs, checksum) = data[:4], struct.unpack('<5I', data[4:24])
    if magic != b'TNET' or version != VERSION or inputs != INPUTS or outputs != 1 or fnv1a(data[24:]) != checksum:
        sys.exit(path + ': not a network file this script wrote')
    at = 24
    def take(dtype, count):
        nonlocal at
        a = np.frombuffer(data, dtype=dtype, count=count, offset=at)
        at += a.nbytes
        return a
    ft = take('<i2', INPUTS * hidden).reshape(INPUTS, hidden)
    return (ft, take('<i2', hidden), take('<i2', 2 * hidden), take('<i4', 1)), hidden


def dequantised(q, hidden):
    """The float model of the exported integers."""
    ft, ft_bias, out, out_bias = q
    net = Net(hidden)
    with torch.no_grad():
        net.ft.weight.copy_(torch.from_numpy(ft.astype(np.float32) / QA))
        net.ft_bias.copy_(torch.from_numpy(ft_bias.astype(np.float32) / QA))
        net.out.weight.copy_(torch.from_numpy(out.astype(np.float32).reshape(1, -1) / QB))
        net.out.bias.fill_(float(out_bias[0]) / (QA * QB))
    return net


def fen(record):
    board = ['.'] * 64
    occ = int(record['occupancy'])
    squares = [s for s in range(64) if occ >> s & 1]
    for i, s in enumerate(squares):
        board[s] = 'RNBQKPrnbqkp'[(int(record['pieces'][i // 2]) >> (4 * (i % 2))) & 15]
    rows = []
    for rank in range(7, -1, -1):
        row, empty = '', 0
        for file in range(8):
            c = board[rank * 8 + file]
            if c == '.':
                empty += 1
                continue
            if empty:
                row += str(empty)
                empty = 0
            row += c
        rows.append(row + (str(empty) if empty else ''))
    return '/'.join(rows) + (' b' if record['side'] == 1 else ' w') + ' - - 0 1'


def drawn_material(record):
    """The positions the engine scores 0 without asking the network (a lone king against at
    most one minor piece or two knights)."""
    occ = int(record['occupancy'])
    n = bin(occ).count('1')
    codes = [(int(record['pieces'][i // 2]) >> (4 * (i % 2))) & 15 for i in range(n)]
    for colour in (0, 1):
        mine = [c for c in codes if c // 6 == colour]
        theirs = [c % 6 for c in codes if c // 6 != colour]
        if len(mine) == 1:
            if len(theirs) <= 2 and all(k in (1, 2, 4) for k in theirs):
                return True
            if len(theirs) == 3 and all(k in (1, 4) for k in theirs):
                return True
    return False


def export_test(path, net, records, count):
    lines = []
    with torch.no_grad():
        for r in records:
            if len(lines) == count:
                break
            if drawn_material(r):
                continue
            one = r.reshape(1)
            white, black, offsets = features(one)
            side, _ = targets(one, 1.0)
            cp = float(net(white, black, offsets, side)[0]) * SCALE
            lines.append('%s;%.3f\n' % (fen(r), cp))
    with open(path, 'w') as f:
        f.write('# FEN;centipawns of the float model of the shipped network, side to move\n')
        f.writelines(lines)


def plot(path, train, valid, title):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    epochs = range(1, len(train) + 1)
    plt.figure(figsize=(7, 4.5))
    plt.plot(epochs, train, marker='o', label='training')
    plt.plot(epochs, valid, marker='o', label='validation')
    plt.xlabel('epoch')
    plt.ylabel('loss (mean squared error of the win probability)')
    plt.title(title)
    plt.grid(True, alpha=0.3)
    plt.legend()
    plt.tight_layout()
    plt.savefig(path, dpi=100)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--data', nargs='+', required=True, help='datagen output directories')
    p.add_argument('--out', help='network file to write')
    p.add_argument('--test-only', metavar='NET', help='no training: write --test-out for the network file NET '
                   'from positions of --data it was not trained on')
    p.add_argument('--plot', help='PNG of the loss per epoch')
    p.add_argument('--hidden', type=int, default=256)
    p.add_argument('--epochs', type=int, default=20)
    p.add_argument('--batch', type=int, default=16384)
    p.add_argument('--lr', type=float, default=1e-3)
    p.add_argument('--weight-decay', type=float, default=0.01)
    p.add_argument('--blend', type=float, default=0.75, help='weight of the score against the result')
    p.add_argument('--validation', type=float, default=0.02, help='share of the positions held out')
    p.add_argument('--limit', type=int, default=0, help='use at most this many positions (0: all)')
    p.add_argument('--no-mirror', dest='mirror', action='store_false', help='train on the positions as played only')
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('--threads', type=int, default=4)
    p.add_argument('--test-out', help='held-out FEN lines with the exported network\'s float score')
    p.add_argument('--test-count', type=int, default=1000)
    args = p.parse_args()

    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    rng = np.random.default_rng(args.seed)

    records, files = read_records(args.data)
    if args.test_only:
        q, hidden = read_net(args.test_only)
        export_test(args.test_out, dequantised(q, hidden), records[rng.permutation(len(records))[:4 * args.test_count]],
                    args.test_count)
        return
    if not args.out:
        sys.exit('--out names the network file to write')
    order = rng.permutation(len(records))
    if args.limit:
        order = order[:args.limit]
    held = max(1, int(len(order) * args.validation))
    valid_idx, train_idx = np.sort(order[:held]), order[held:]
    valid = records[valid_idx]
    print('%d positions from %d chunks: %d training, %d validation' % (len(order), len(files), len(train_idx), held), flush=True)

    net = Net(args.hidden)
    optimiser = torch.optim.AdamW(net.parameters(), lr=args.lr, weight_decay=args.weight_decay)
    schedule = torch.optim.lr_scheduler.CosineAnnealingLR(optimiser, T_max=args.epochs, eta_min=args.lr * 0.02)
    train_losses, valid_losses = [], []
    for epoch in range(1, args.epochs + 1):
        start = time.time()
        rng.shuffle(train_idx)
        total, batches = 0.0, 0
        for at in range(0, len(train_idx), args.batch):
            batch = records[np.sort(train_idx[at:at + args.batch])]
            loss = batch_loss(net, batch, args.blend, rng if args.mirror else None)
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            net.clip()
            total += float(loss)
            batches += 1
        schedule.step()
        with torch.no_grad():
            v = [float(batch_loss(net, valid[at:at + args.batch], args.blend)) * len(valid[at:at + args.batch])
                 for at in range(0, len(valid), args.batch)]
        train_losses.append(total / batches)
        valid_losses.append(sum(v) / len(valid))
        print('epoch %d  training %.6f  validation %.6f  %.0f s' % (epoch, train_losses[-1], valid_losses[-1],
                                                                   time.time() - start), flush=True)

    q = quantise(net)
    write_net(args.out, q, args.hidden)
    exported = dequantised(q, args.hidden)
    with torch.no_grad():
        sample = valid[:20000]
        white, black, offsets = features(sample)
        side, _ = targets(sample, 1.0)
        diff = (net(white, black, offsets, side) - exported(white, black, offsets, side)).abs() * SCALE
    print('wrote %s (%d bytes); quantisation changes the score by %.1f cp on average, %.1f at most' %
          (args.out, os.path.getsize(args.out), float(diff.mean()), float(diff.max())), flush=True)
    if args.plot:
        plot(args.plot, train_losses, valid_losses, '768x2-%d-1 on %d positions, seed %d' % (args.hidden, len(order), args.seed))
    if args.test_out:
        export_test(args.test_out, exported, valid[rng.permutation(len(valid))[:4 * args.test_count]], args.test_count)


if __name__ == '__main__':
    main()
