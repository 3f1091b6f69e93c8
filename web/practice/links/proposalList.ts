import type { LinkProposal } from './linkProposal';

/** Proposals in the order found; a second one for the same sheet and address is left out. */
export class ProposalList {
  readonly items: LinkProposal[] = [];
  private readonly byCell = new Map<string, LinkProposal>();

  add(proposal: LinkProposal): void {
    const key = `${proposal.sheet}\u0000${proposal.address}`;
    if (this.byCell.has(key)) return;
    this.byCell.set(key, proposal);
    this.items.push(proposal);
  }

  at(sheet: string, address: string): LinkProposal | undefined {
    return this.byCell.get(`${sheet}\u0000${address}`);
  }
}
